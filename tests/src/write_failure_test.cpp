#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "built_programs.hpp"
#include "run_program.hpp"
#include "test_name.hpp"

namespace {

struct failure_case
{
    const char* label;
    output_kind output;
    int reason; // the errno the failed write reports
};

class WriteFailure : public ::testing::TestWithParam<failure_case>
{
};

TEST_P(WriteFailure, IsReportedOnStandardErrorWithStatusOne)
{
    const failure_case& example = GetParam();
    run_request request{demo_program(), path_with_pause()};
    request.output = example.output;

    const run_result result = run_program(request);

    ASSERT_TRUE(result.finished);
    ASSERT_TRUE(WIFEXITED(result.wait_status));
    EXPECT_EQ(WEXITSTATUS(result.wait_status), 1);
    EXPECT_EQ(result.errors, std::string("ordered-set-demo: write error on standard output: ") +
                                 std::strerror(example.reason) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Outputs, WriteFailure,
                         ::testing::Values(failure_case{"full device", output_kind::dev_full,
                                                        ENOSPC},
                                           failure_case{"closed", output_kind::closed, EBADF}),
                         name_by_label{});

} // namespace
