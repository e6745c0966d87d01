#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "expected_output.hpp"
#include "gbk.hpp"
#include "pty_job.hpp"
#include "terminal_expectations.hpp"
#include "test_name.hpp"

// COMMAND_UNDER_TEST is the command a user types: the build tree's command/ordered-set-demo, which
// the run command runs, or bin/ordered-set-demo of the archive, unpacked and moved.

namespace {

// The tests' own PATH, which holds no folder of the build: the command must find the program and
// its pause from where it lies. The luit found there is the one the tests run with.
std::string system_path()
{
    const char* path = std::getenv("PATH");
    return path != nullptr && *path != '\0' ? path : "/usr/bin:/bin";
}

class CommandAtATerminal : public ::testing::TestWithParam<terminal_case>
{
};

TEST_P(CommandAtATerminal, ShowsTheLinesWaitsForAKeyAndEndsWithZero)
{
    const terminal_case& example = GetParam();
    pty_job::options options;
    options.program = COMMAND_UNDER_TEST;
    options.path = system_path();
    options.environment = {"LC_ALL=" + std::string(example.locale)};
    options.settings = distinctive_settings();
    pty_job job(options);

    const std::string lines = expected_output_on_terminal();
    EXPECT_EQ(job.read_until(pause_prompt, patience),
              (example.converted ? utf8_from_gbk(lines) : lines) + std::string(pause_prompt));
    // Still waiting: nothing ends before the key.
    EXPECT_EQ(job.read_rest(quiet), "");

    job.type("x");
    expect_ended_with_status_zero(job.next_event(patience));
    EXPECT_EQ(job.read_rest(quiet), pause_line_end) << "the key was echoed or the line not ended";
    expect_terminal_as_before(job);
}

INSTANTIATE_TEST_SUITE_P(Locales, CommandAtATerminal,
                         ::testing::Values(terminal_case{"UTF-8", "C.UTF-8", true},
                                           terminal_case{"GBK", "zh_CN.GBK", false}),
                         name_by_label{});

} // namespace
