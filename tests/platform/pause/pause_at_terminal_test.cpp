#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "built_programs.hpp"
#include "expected_output.hpp"
#include "pty_job.hpp"
#include "terminal_expectations.hpp"
#include "test_name.hpp"

namespace {

pty_job::options demo_at_terminal()
{
    pty_job::options job;
    job.program = demo_program();
    job.path = path_with_pause();
    job.settings = distinctive_settings();
    return job;
}

// Key mode differs from the settings before in exactly what a single key needs.
void expect_key_mode(const pty_job& job)
{
    const termios waiting = job.settings();
    EXPECT_EQ(waiting.c_lflag & ICANON, 0U) << "line editing still on";
    EXPECT_EQ(waiting.c_lflag & ECHO, 0U) << "echo still on";
    termios expected = job.initial_settings();
    expected.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    expected.c_cc[VMIN] = 1;
    expected.c_cc[VTIME] = 0;
    EXPECT_TRUE(same_settings(waiting, expected)) << "more changed than a single key needs";
}

struct key_case
{
    const char* label;
    std::string bytes; // what the terminal sends for the key, all at once
};

class PauseKey : public ::testing::TestWithParam<key_case>
{
};

TEST_P(PauseKey, OneKeyEndsTheWaitUnechoedAndLeavesTheTerminalAsItWas)
{
    pty_job job(demo_at_terminal());

    EXPECT_EQ(job.read_until(pause_prompt, patience),
              expected_output_on_terminal() + std::string(pause_prompt));
    expect_key_mode(job);

    job.type(GetParam().bytes);

    expect_ended_with_status_zero(job.next_event(patience));
    EXPECT_EQ(job.read_rest(quiet), "\r\n") << "the key was echoed or the line not ended";
    expect_terminal_as_before(job);
}

INSTANTIATE_TEST_SUITE_P(Keys, PauseKey,
                         ::testing::Values(key_case{"letter", "x"}, key_case{"Enter", "\r"},
                                           key_case{"arrow up", "\x1b[A"}, key_case{"F1", "\x1bOP"},
                                           key_case{"F5", "\x1b[15~"},
                                           key_case{"UTF-8 character", "\xC3\xA9"},
                                           key_case{"GBK character", "\xB9\xF9"}),
                         name_by_label{});

struct interruption_case
{
    const char* label;
    std::string keys; // typed at the terminal, or else
    int signo;        // sent to pause alone
};

class PauseInterrupted : public ::testing::TestWithParam<interruption_case>
{
};

TEST_P(PauseInterrupted, RestoresTheTerminalAndTheProgramStillExitsZero)
{
    const interruption_case& example = GetParam();
    pty_job job(demo_at_terminal());
    job.read_until(pause_prompt, patience);

    if (!example.keys.empty()) {
        job.type(example.keys);
    } else {
        ASSERT_EQ(kill(job.find_in_job("pause", patience), example.signo), 0);
    }

    expect_ended_with_status_zero(job.next_event(patience));
    // The shell that ran pause may go on to name the signal, on a line of its own.
    EXPECT_EQ(job.read_rest(quiet).substr(0, 2), "\r\n");
    expect_terminal_as_before(job);
}

INSTANTIATE_TEST_SUITE_P(Signals, PauseInterrupted,
                         ::testing::Values(interruption_case{"Ctrl C", "\x03", 0},
                                           interruption_case{"Ctrl backslash", "\x1c", 0},
                                           interruption_case{"SIGTERM", "", SIGTERM},
                                           interruption_case{"SIGHUP", "", SIGHUP}),
                         name_by_label{});

TEST(PauseStopped, GivesTheTerminalBackAndAfterFgWaitsAgainForAKey)
{
    pty_job job(demo_at_terminal());
    job.read_until(pause_prompt, patience);
    const pid_t pause = job.find_in_job("pause", patience);

    job.type("\x1a"); // Ctrl-Z
    ASSERT_TRUE(job.next_event(patience).stopped);
    job.await_stopped(pause, patience);
    EXPECT_TRUE(same_settings(job.settings(), job.initial_settings())) << "stopped in key mode";
    EXPECT_EQ(job.read_rest(quiet), "\r\n");

    job.resume();
    EXPECT_EQ(job.read_until(pause_prompt, patience), std::string(pause_prompt));
    expect_key_mode(job);

    job.type("y");
    expect_ended_with_status_zero(job.next_event(patience));
    EXPECT_EQ(job.read_rest(quiet), "\r\n");
    expect_terminal_as_before(job);
}

TEST(PauseRedirected, PromptsOnTheTerminalWhileStandardOutputHoldsOnlyTheProgramsLines)
{
    pty_job::options options = demo_at_terminal();
    options.stdout_file = testing::TempDir() + "pause-redirected.out";
    pty_job job(options);

    EXPECT_EQ(job.read_until(pause_prompt, patience), std::string(pause_prompt));
    job.type("x");
    expect_ended_with_status_zero(job.next_event(patience));

    std::ifstream file(options.stdout_file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), expected_output());
}

// A terminal that goes away while pause ignores SIGHUP (as under nohup) ends the wait: the read
// reports the hangup instead of a key, and nothing spins.
TEST(PauseHungUp, EndsTheWaitAndTheProgramExitsZero)
{
    pty_job::options options = demo_at_terminal();
    options.ignore_hangup = true;
    pty_job job(options);
    job.read_until(pause_prompt, patience);

    job.hang_up();

    expect_ended_with_status_zero(job.next_event(patience));
}

} // namespace
