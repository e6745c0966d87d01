#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "expected_output.hpp"
#include "gbk.hpp"
#include "pty_job.hpp"
#include "terminal_expectations.hpp"
#include "test_name.hpp"

namespace {

// The system's folders alone, as the person who unpacked the archive has them: no folder of the
// build, so the command must find the program and its pause in the tree.
std::string system_path()
{
    const char* path = std::getenv("PATH");
    return path != nullptr && *path != '\0' ? path : "/usr/bin:/bin";
}

struct terminal_case
{
    const char* label;
    const char* locale;
    bool converted; // the terminal shows UTF-8 text instead of the program's own bytes
};

class UnpackedCommandAtATerminal : public ::testing::TestWithParam<terminal_case>
{
};

TEST_P(UnpackedCommandAtATerminal, ShowsTheLinesWaitsForAKeyAndEndsWithZero)
{
    const terminal_case& example = GetParam();
    pty_job::options options;
    options.program = UNPACKED_COMMAND;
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
    EXPECT_EQ(job.read_rest(quiet), "\r\n") << "the key was echoed or the line not ended";
    expect_terminal_as_before(job);
}

INSTANTIATE_TEST_SUITE_P(Locales, UnpackedCommandAtATerminal,
                         ::testing::Values(terminal_case{"UTF-8", "C.UTF-8", true},
                                           terminal_case{"GBK", "zh_CN.GBK", false}),
                         name_by_label{});

} // namespace
