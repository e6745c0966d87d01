#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "built_programs.hpp"
#include "expected_output.hpp"
#include "pty_job.hpp"
#include "terminal_expectations.hpp"
#include "test_name.hpp"

namespace {

// pause on its own, as the shell of system("pause") starts it.
pty_job::options pause_at_terminal()
{
    pty_job::options job;
    job.program = pause_directory() + "/pause";
    job.path = path_with_pause();
    job.settings = distinctive_settings();
    return job;
}

pty_job::options demo_at_terminal()
{
    pty_job::options job = pause_at_terminal();
    job.program = demo_program();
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

void expect_still_waiting(pty_job& job)
{
    EXPECT_THROW(job.next_event(quiet), std::runtime_error) << "the wait ended without a key";
}

struct key_case
{
    const char* label;
    std::string bytes; // what the terminal sends for the key, all at once
};

class PauseKey : public ::testing::TestWithParam<key_case>
{
};

TEST_P(PauseKey, OneKeyEndsTheWaitUnechoedWithStatusZeroAndLeavesTheTerminalAsItWas)
{
    pty_job job(pause_at_terminal());

    EXPECT_EQ(job.read_until(pause_prompt, patience), std::string(pause_prompt));
    expect_key_mode(job);

    job.type(GetParam().bytes);

    expect_ended_with_status_zero(job.next_event(patience));
    EXPECT_EQ(job.read_rest(quiet), pause_line_end) << "the key was echoed or the line not ended";
    expect_terminal_as_before(job);
}

// Every byte of a key counts as that one press; the shell afterwards reads none of them.
INSTANTIATE_TEST_SUITE_P(Keys, PauseKey,
                         ::testing::Values(key_case{"letter", "x"}, key_case{"Enter", "\r"},
                                           key_case{"arrow up", "\x1b[A"}, key_case{"F1", "\x1bOP"},
                                           key_case{"F5", "\x1b[15~"},
                                           key_case{"UTF-8 character", "\xC3\xA9"},
                                           key_case{"GBK character", "\xB9\xF9"},
                                           key_case{"paste", std::string(300, 'p')}),
                         name_by_label{});

// A key can reach pause in pieces, as it does through luit: an arrow key's ESC, and its "[A" a few
// milliseconds after pause has read the ESC. What comes a moment later is still the same press:
// neither echoed nor left for the shell to read.
TEST(PauseKeyInPieces, TheRestOfTheKeyThatComesAMomentLaterIsPartOfIt)
{
    pty_job job(pause_at_terminal());
    job.read_until(pause_prompt, patience);

    job.type("\x1b");
    const auto limit = std::chrono::steady_clock::now() + patience;
    while (job.unread_input() > 0) { // until pause has read the first piece
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << "pause never read the key";
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    job.type("[A");

    expect_ended_with_status_zero(job.next_event(patience));
    EXPECT_EQ(job.read_rest(quiet), pause_line_end) << "the rest of the key was echoed";
    expect_terminal_as_before(job);
}

struct leaving_case
{
    const char* label;
    const char* term;
    std::string prompt;   // as the terminal shows it
    std::string line_end; // what pause writes as it leaves
};

class PauseLeaving : public ::testing::TestWithParam<leaving_case>
{
};

// A paste that the terminal does not mark goes on after the key that ended the wait: what came
// with the key or a moment after is dropped when pause leaves, so the shell that ran pause reads
// only what is typed afterwards. A terminal that knows no control sequences (TERM=dumb) is never
// asked to mark pastes, and the same rule holds there; nor is a terminal whose TERM is empty.
TEST_P(PauseLeaving, DropsWhatCameWithTheKeySoTheShellReadsOnlyWhatIsTypedAfterwards)
{
    const leaving_case& example = GetParam();
    pty_job::options options = pause_at_terminal();
    read_a_line_after_pause(options);
    options.environment = {std::string("TERM=") + example.term};
    pty_job job(options);
    EXPECT_EQ(job.read_until("Press any key to go on.", patience), example.prompt);

    // In one write, so that all of it is queued before pause reads the key.
    job.type("xecho pasted\r");
    // pause ends its line once it has left the key mode, and its drop is done.
    EXPECT_EQ(job.read_until("\r\n", patience), example.line_end) << "the paste was echoed";
    expect_the_shell_reads_only_what_is_typed_afterwards(job);
    expect_terminal_as_before(job);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, PauseLeaving,
    ::testing::Values(leaving_case{"asked to mark pastes", "xterm", std::string(pause_prompt),
                                   std::string(pause_line_end)},
                      leaving_case{"dumb", "dumb", "Press any key to go on.", "\r\n"},
                      leaving_case{"TERM empty", "", "Press any key to go on.", "\r\n"}),
    name_by_label{});

TEST(PauseTypedAhead, AKeyTypedBeforeThePromptDoesNotAnswerIt)
{
    pty_job::options options = pause_at_terminal();
    options.typed_ahead = "x";
    pty_job job(options);
    job.read_until(pause_prompt, patience);

    expect_still_waiting(job);

    job.type("y");
    expect_ended_with_status_zero(job.next_event(patience));
    expect_terminal_as_before(job);
}

// An earlier program that shared the terminal's opening may have left it non-blocking.
TEST(PauseOnANonBlockingTerminal, StillWaitsForTheKey)
{
    pty_job::options options = pause_at_terminal();
    options.nonblocking = true;
    pty_job job(options);
    job.read_until(pause_prompt, patience);

    expect_still_waiting(job);

    job.type("y");
    expect_ended_with_status_zero(job.next_event(patience));
    EXPECT_TRUE(same_settings(job.settings(), job.initial_settings()));
}

struct nonblocking_wait_case
{
    const char* label;
    std::string before; // typed once the prompt shows, and read, before the wait that is measured
    std::string key;    // what then ends the wait
};

class PauseWaitingOnANonBlockingTerminal : public ::testing::TestWithParam<nonblocking_wait_case>
{
};

// On a non-blocking opening a read finds nothing at once, and a pause that only read again would
// still end at the key, but spin meanwhile, using a processor for the whole wait. Counted by the
// kernel, not measured by a clock: the processor time that pause uses in all, from its start to
// the key that ends a wait of two seconds, must stay below a tenth of that wait, which a pause
// blocked waiting for the terminal, using next to none, never comes near however busy the machine
// is. The kernel counts it for pause's parent, the job's shell (getrusage(2)), as on every POSIX
// system.
TEST_P(PauseWaitingOnANonBlockingTerminal, UsesNextToNoProcessorTimeUntilTheKey)
{
    constexpr std::chrono::seconds waited{2};
    constexpr auto most_used = std::chrono::milliseconds(waited) / 10;
    pty_job::options options = pause_at_terminal();
    options.nonblocking = true;
    pty_job job(options);
    job.read_until(pause_prompt, patience);
    job.type(GetParam().before);
    job.await_read(patience);

    std::this_thread::sleep_for(waited);
    job.type(GetParam().key);

    const pty_job::event ended = job.next_event(patience);
    expect_ended_with_status_zero(ended);
    const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(ended.processor_time);
    EXPECT_LT(used, most_used) << "pause used " << used.count() << " ms of processor time while it "
                               << "waited " << waited.count() << " s for the terminal";
    EXPECT_TRUE(same_settings(job.settings(), job.initial_settings()));
}

// The waits that have no end in time: for a key, and for the end mark of a paste begun.
INSTANTIATE_TEST_SUITE_P(Waits, PauseWaitingOnANonBlockingTerminal,
                         ::testing::Values(nonblocking_wait_case{"for a key", "", "y"},
                                           nonblocking_wait_case{"in a marked paste",
                                                                 "\x1b[200~echo half a paste",
                                                                 "\x1b[201~y"}),
                         name_by_label{});

struct interruption_case
{
    const char* label;
    std::string keys; // typed at the terminal, or else
    int signo;        // sent to pause alone; either way pause ends by this signal
};

class PauseInterrupted : public ::testing::TestWithParam<interruption_case>
{
};

// Whoever waits for pause learns that it was interrupted, and the terminal is as it was.
TEST_P(PauseInterrupted, EndsByTheSignalAndRestoresTheTerminal)
{
    const interruption_case& example = GetParam();
    pty_job job(pause_at_terminal());
    job.read_until(pause_prompt, patience);

    if (!example.keys.empty()) {
        expect_key_mode(job); // echo off: an echo of the key is then the harmless one
        job.type(example.keys);
    } else {
        ASSERT_EQ(kill(job.leader(), example.signo), 0); // pause is the job's program
    }

    const pty_job::event ended = job.next_event(patience);
    ASSERT_FALSE(ended.stopped);
    ASSERT_TRUE(WIFSIGNALED(ended.wait_status)) << "wait status " << ended.wait_status;
    EXPECT_EQ(WTERMSIG(ended.wait_status), example.signo);
    const std::string shown = job.read_rest(quiet);
    EXPECT_EQ(example.keys.empty() ? shown : less_signal_key_echo(shown, example.keys[0]),
              pause_line_end);
    expect_terminal_as_before(job);
}

INSTANTIATE_TEST_SUITE_P(Signals, PauseInterrupted,
                         ::testing::Values(interruption_case{"Ctrl C", "\x03", SIGINT},
                                           interruption_case{"Ctrl backslash", "\x1c", SIGQUIT},
                                           interruption_case{"SIGTERM", "", SIGTERM},
                                           interruption_case{"SIGHUP", "", SIGHUP}),
                         name_by_label{});

// The program ignores how its pause ended: an interrupted wait is no failure of the program's.
TEST(ProgramWhosePauseIsInterrupted, StillExitsZeroAndLeavesTheTerminalAsItWas)
{
    pty_job job(demo_at_terminal());
    job.read_until(pause_prompt, patience);
    expect_key_mode(job); // echo off: an echo of the key is then the harmless one

    job.type("\x03");

    expect_ended_with_status_zero(job.next_event(patience));
    // The shell that ran pause may go on to name the signal, on a line of its own.
    EXPECT_EQ(less_signal_key_echo(job.read_rest(quiet), '\x03').substr(0, pause_line_end.size()),
              pause_line_end);
    expect_terminal_as_before(job);
}

TEST(PauseStopped, GivesTheTerminalBackAndAfterFgWaitsAgainForAKey)
{
    pty_job job(pause_at_terminal());
    job.read_until(pause_prompt, patience);

    job.type("\x1a");                              // Ctrl-Z
    ASSERT_TRUE(job.next_event(patience).stopped); // pause itself, the job's program, stopped
    EXPECT_TRUE(same_settings(job.settings(), job.initial_settings())) << "stopped in key mode";
    EXPECT_EQ(job.read_rest(quiet), pause_line_end);

    job.resume();
    EXPECT_EQ(job.read_until(pause_prompt, patience), std::string(pause_prompt));
    expect_key_mode(job);

    job.type("y");
    expect_ended_with_status_zero(job.next_event(patience));
    EXPECT_EQ(job.read_rest(quiet), pause_line_end);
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

// Under nohup SIGHUP stays ignored, so neither the signal itself nor a terminal that goes away can
// end pause by it: the read learns of the hang-up instead, and the wait ends as after a key, since
// nobody is left to answer.
TEST(PauseHungUpWithSighupIgnored, KeepsItIgnoredAndEndsTheWaitWithStatusZero)
{
    pty_job::options options = pause_at_terminal();
    options.ignore_hangup = true;
    pty_job job(options);
    job.read_until(pause_prompt, patience);

    ASSERT_EQ(kill(job.leader(), SIGHUP), 0); // pause is the job's program
    expect_still_waiting(job);
    job.hang_up();

    expect_ended_with_status_zero(job.next_event(patience));
}

// The same when the terminal goes away halfway through a marked paste: its end mark never comes,
// and the wait for it ends with the terminal instead of going on for ever.
TEST(PauseHungUpInAPasteWithSighupIgnored, EndsTheWaitWithStatusZero)
{
    pty_job::options options = pause_at_terminal();
    options.ignore_hangup = true;
    pty_job job(options);
    job.read_until(pause_prompt, patience);

    job.type("\x1b[200~echo half a paste");
    job.await_read(patience);
    job.hang_up();

    expect_ended_with_status_zero(job.next_event(patience));
}

struct marked_paste_case
{
    const char* label;
    bool body_byte_per_write; // the paste after its start mark, else the paste and a key at once
};

class PauseGivenAMarkedPaste : public ::testing::TestWithParam<marked_paste_case>
{
};

// A paste that the terminal marks is no key press. Once its start mark has come whole, no moment
// runs out while the rest comes, however slowly: pause reads it to its end mark and forgets it,
// echoes none of it, and the wait goes on until a key; a key typed in the same write as the paste
// is that key. Nothing here waits on time, so the clock runs as it does (the tests that stop it
// are Linux's, pause_key_end_test.cpp).
TEST_P(PauseGivenAMarkedPaste, ReadsItWholeForgetsItAndEndsOnlyAtAKey)
{
    pty_job::options options = pause_at_terminal();
    read_a_line_after_pause(options);
    pty_job job(options);
    job.read_until(pause_prompt, patience);

    const std::string paste = marked_paste();
    const std::string start_mark = "\x1b[200~";
    if (GetParam().body_byte_per_write) {
        job.type(start_mark);
        job.type_byte_by_byte(paste.substr(start_mark.size()), patience);
        expect_still_waiting(job);
        EXPECT_EQ(job.read_rest(quiet), "") << "the paste was echoed";
        job.type("x");
    } else {
        job.type(paste + "x");
    }

    EXPECT_EQ(job.read_until("\r\n", patience), pause_line_end)
        << "the paste or the key was echoed";
    expect_the_shell_reads_only_what_is_typed_afterwards(job);
    expect_terminal_as_before(job);
}

INSTANTIATE_TEST_SUITE_P(Pastes, PauseGivenAMarkedPaste,
                         ::testing::Values(marked_paste_case{"body byte per write", true},
                                           marked_paste_case{"with a key in one write", false}),
                         name_by_label{});

} // namespace
