/*
 * Runs the demonstration program, and then pause on its own, with an input that is not a terminal,
 * and checks that each ends by itself with status zero. Both tests take the input kind from the
 * same cases, put it into a run_request and judge the run_result. The first also compares the
 * output with expected_output(), so a prompt from pause would show up as a difference.
 */
#include <sys/wait.h>

#include <string>

#include <gtest/gtest.h>

#include "built_programs.hpp"
#include "expected_output.hpp"
#include "run_program.hpp"
#include "test_name.hpp"

namespace {

struct input_case
{
    const char* label;
    input_kind input;
};

class PauseWithoutTerminal : public ::testing::TestWithParam<input_case>
{
};

// No terminal, no key to wait for: a wait here would hang pipelines and CI for ever.
TEST_P(PauseWithoutTerminal, ReturnsAtOnceAndAddsNothingToTheOutput)
{
    run_request request{demo_program(), path_with_pause()};
    request.input = GetParam().input;

    const run_result result = run_program(request);

    ASSERT_TRUE(result.finished) << "still waiting at the time limit";
    EXPECT_EQ(result.output, expected_output());
    EXPECT_EQ(result.errors, "");
    // WEXITSTATUS means something only after a normal exit, so a death by signal has to stop the
    // test here.
    ASSERT_TRUE(WIFEXITED(result.wait_status));
    EXPECT_EQ(WEXITSTATUS(result.wait_status), 0);
}

TEST_P(PauseWithoutTerminal, OnItsOwnEndsAtOnceWithStatusZeroAndWritesNothing)
{
    run_request request{pause_directory() + "/pause", path_with_pause()};
    request.input = GetParam().input;

    const run_result result = run_program(request);

    ASSERT_TRUE(result.finished) << "still waiting at the time limit";
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(exit_status(result.wait_status), 0);
}

// A read from an idle pipe would block, whereas /dev/null reports end of file at once.
INSTANTIATE_TEST_SUITE_P(Inputs, PauseWithoutTerminal,
                         ::testing::Values(input_case{"dev null", input_kind::dev_null},
                                           input_case{"closed", input_kind::closed},
                                           input_case{"pipe left open", input_kind::idle_pipe}),
                         name_by_label{});

} // namespace
