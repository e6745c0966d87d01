#pragma once

#include <sys/wait.h>

#include <chrono>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "pty_job.hpp"

// What the tests that play the person at a pseudo-terminal expect of every run there.

// The prompt of the pause the build made, as a terminal that a test runs gets it: first the
// request to mark pastes (bracketed paste mode on), which pty_job's terminal (TERM=xterm) gets.
constexpr std::string_view pause_prompt = "\x1b[?2004hPress any key to go on.";
// How pause leaves that terminal: the marks off, and the prompt's line ended.
constexpr std::string_view pause_line_end = "\x1b[?2004l\r\n";
// How long a step may take before the test gives up on it.
constexpr std::chrono::seconds patience{20};
// How long the terminal must stay silent before all it shows counts as read.
constexpr std::chrono::milliseconds quiet{300};

// A paste of a few hundred bytes, lines that a shell would run, as a terminal asked to mark
// pastes sends it: between ESC [ 200 ~ and ESC [ 201 ~.
inline std::string marked_paste()
{
    std::string paste = "\x1b[200~";
    for (int line = 1; line <= 20; ++line) {
        paste += "echo pasted line " + std::to_string(line) + "\r";
    }
    return paste + "\x1b[201~";
}

// A terminal that a test runs a command on, named by its locale.
struct terminal_case
{
    const char* label;
    const char* locale;
    bool converted; // the terminal shows UTF-8 text instead of the program's own bytes
};

inline void expect_ended_with_status_zero(const pty_job::event& ended)
{
    ASSERT_FALSE(ended.stopped);
    ASSERT_TRUE(WIFEXITED(ended.wait_status)) << "wait status " << ended.wait_status;
    EXPECT_EQ(WEXITSTATUS(ended.wait_status), 0);
}

inline void expect_terminal_as_before(const pty_job& job)
{
    EXPECT_TRUE(same_settings(job.settings(), job.initial_settings()));
    EXPECT_EQ(job.unread_input(), 0) << "bytes left for the shell to read";
    EXPECT_FALSE(job.nonblocking()) << "the shell's reads of the terminal would fail";
}

// The job runs pause and then, in the same shell, reads one line and says what it read: whatever
// pause left unread on the terminal reaches that read.
inline void read_a_line_after_pause(pty_job::options& options)
{
    options.program = "/bin/sh";
    options.arguments = {"-c",
                         "pause && IFS= read -r line && printf 'the shell read: %s\\n' \"$line\""};
}

// Once the wait has ended: a line typed then is the shell's, and only that line; the job ends
// with status 0.
inline void expect_the_shell_reads_only_what_is_typed_afterwards(pty_job& job)
{
    job.type("typed afterwards\r");
    expect_ended_with_status_zero(job.next_event(patience));
    EXPECT_EQ(job.read_rest(quiet), "typed afterwards\r\nthe shell read: typed afterwards\r\n");
}

// What a terminal showed after the signal key `key` (Ctrl-C, Ctrl-\) was typed, less the key's
// echo at its start. The terminal echoes a signal key if its echo is on when it looks, just after
// it sent the signal, and by then pause's handler may have turned echo back on: harmless where
// pause was seen waiting with echo off, so the test must check that first.
inline std::string less_signal_key_echo(std::string shown, char key)
{
    const std::string echo{'^', static_cast<char>(key ^ 0x40)}; // as ECHOCTL shows it: ^C, ^\.
    if (shown.compare(0, echo.size(), echo) == 0) {
        shown.erase(0, echo.size());
    }
    return shown;
}
