#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "built_programs.hpp"
#include "expected_output.hpp"
#include "run_program.hpp"

namespace {

run_request demo_run()
{
    return {demo_program(), path_with_pause()};
}

TEST(Program, WritesTheExpectedBytesAndExitsZero)
{
    const run_result result = run_program(demo_run());

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.output, expected_output());
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(exit_status(result.wait_status), 0);
}

// Headings are not flushed: each listing line and each answer leaves together with the heading
// before it, in exactly one write, when standard output is not a terminal. (On a terminal the C
// library writes each line as it ends.)
TEST(Program, MakesOneWritePerListingAndPerAnswer)
{
    run_request request = demo_run();
    request.output = output_kind::datagrams;

    const run_result result = run_program(request);

    ASSERT_TRUE(result.finished);
    const std::vector<std::string> lines = lines_of(expected_output());
    ASSERT_EQ(lines.size(), 8U);
    EXPECT_EQ(result.writes, (std::vector<std::string>{lines[0] + lines[1], lines[2] + lines[3],
                                                       lines[4] + lines[5], lines[6] + lines[7]}));
    EXPECT_EQ(exit_status(result.wait_status), 0);
}

TEST(Program, WithoutPauseOnThePathStillWritesEverythingAndExitsZero)
{
    run_request request = demo_run();
    request.path = testing::TempDir(); // a directory with no pause in it

    const run_result result = run_program(request);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.output, expected_output());
    // Each shell words it its own way ("pause: not found", "pause: command not found", ...).
    EXPECT_NE(result.errors.find("pause"), std::string::npos) << result.errors;
    EXPECT_EQ(exit_status(result.wait_status), 0);
}

} // namespace
