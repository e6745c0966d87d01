#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_output.hpp"
#include "gbk.hpp"
#include "pty_job.hpp"
#include "terminal_expectations.hpp"
#include "test_name.hpp"

// COMMAND_UNDER_TEST is the command a user types: the build tree's command/ordered-set-demo, which
// the run command runs, bin/ordered-set-demo of the archive, unpacked and moved, or the run
// command's of a release build (.ci/release-at-a-terminal). UTF8_LOCALE is a UTF-8 locale that
// the system has by its own name.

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

// A GBK locale is one that localedef made, on Linux: a build of the tests that needs no more than
// POSIX, as macOS's, leaves that terminal out (ORDERED_SET_DEMO_POSIX_ONLY).
std::vector<terminal_case> terminals()
{
    std::vector<terminal_case> cases = {{"UTF-8", UTF8_LOCALE, true}};
#if !ORDERED_SET_DEMO_POSIX_ONLY
    cases.push_back({"GBK", "zh_CN.GBK", false});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Locales, CommandAtATerminal, ::testing::ValuesIn(terminals()),
                         name_by_label{});

} // namespace
