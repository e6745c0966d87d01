#include <sys/syscall.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "built_programs.hpp"
#include "job_processes.hpp"
#include "pty_job.hpp"
#include "terminal_expectations.hpp"
#include "test_name.hpp"

// When the wait for a key ends, with pause's time stopped (stopped_clock.cpp, preloaded): none of
// its clocks moves and none of its time limits runs out. A key that ends the wait here ended it
// without waiting for time to pass, and a key whose bytes come one by one, however slowly, is
// still taken whole: neither outcome depends on how busy the machine is.

namespace {

// AddressSanitizer wants its own runtime first among the libraries a program loads; the stopped
// clock comes before it here, which is harmless, since it intercepts nothing that the sanitizer
// intercepts before it.
std::string sanitizer_options()
{
    const char* set = std::getenv("ASAN_OPTIONS");
    const std::string before = set != nullptr && *set != '\0' ? std::string(set) + ":" : "";
    return "ASAN_OPTIONS=" + before + "verify_asan_link_order=0";
}

pty_job::options pause_with_its_time_stopped()
{
    pty_job::options job;
    job.program = pause_directory() + "/pause";
    job.path = path_with_pause();
    job.settings = distinctive_settings();
    job.environment = {std::string("LD_PRELOAD=") + STOPPED_CLOCK_LIBRARY, sanitizer_options()};
    return job;
}

// A pause that did not load the stopped clock (one linked statically, say) would pass these tests
// only by the machine's speed.
void expect_time_stopped(const pty_job& job)
{
    const pid_t pause = find_in_job(job, "pause", patience);
    std::ifstream maps("/proc/" + std::to_string(pause) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find(STOPPED_CLOCK_LIBRARY) != std::string::npos) {
            return;
        }
    }
    FAIL() << "pause runs without the stopped clock";
}

void await_read(const pty_job& job)
{
    job.await_read(patience);
}

// Waits until process `pid` is blocked reading its standard input, as /proc/PID/syscall shows it:
// the number of read(2), then its first argument, descriptor 0.
void await_blocked_reading_its_input(pid_t pid)
{
    const auto limit = std::chrono::steady_clock::now() + patience;
    const std::string expected = std::to_string(SYS_read) + " 0x0 ";
    for (;;) {
        std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
        std::string line;
        std::getline(syscall, line);
        if (line.compare(0, expected.size(), expected) == 0) {
            return;
        }
        if (std::chrono::steady_clock::now() > limit) {
            throw std::runtime_error("pause never blocked reading its terminal: " + line);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Moves pause's clock on to `milliseconds` after its first reading; a rename, so that pause never
// reads the file half written.
void move_clock_on(const std::string& file, long long milliseconds)
{
    const std::string written = file + ".new";
    std::ofstream(written) << milliseconds;
    if (std::rename(written.c_str(), file.c_str()) != 0) {
        throw std::runtime_error("cannot move the clock on: " + file);
    }
}

struct whole_key_case
{
    const char* label;
    std::string bytes; // what the terminal sends for the key, all at once
};

class PauseKeyWithTimeStopped : public ::testing::TestWithParam<whole_key_case>
{
};

// A plain key needs no wait at all, and a key that sends an escape sequence none once its last
// byte has come: with time stopped, a wait would never end.
TEST_P(PauseKeyWithTimeStopped, EndsTheWaitWithoutWaitingForTimeToPass)
{
    pty_job job(pause_with_its_time_stopped());
    job.read_until(pause_prompt, patience);
    expect_time_stopped(job);

    job.type(GetParam().bytes);

    expect_ended_with_status_zero(job.next_event(patience));
    EXPECT_EQ(job.read_rest(quiet), pause_line_end) << "the key was echoed or the line not ended";
    expect_terminal_as_before(job);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PauseKeyWithTimeStopped,
    ::testing::Values(whole_key_case{"letter", "x"}, whole_key_case{"Enter", "\r"},
                      whole_key_case{"Backspace", "\x7f"},
                      whole_key_case{"UTF-8 character", "\xC3\xA9"},
                      whole_key_case{"GBK character", "\xB9\xF9"},
                      whole_key_case{"UTF-8 character of four bytes", "\xF0\x9F\x98\x80"},
                      whole_key_case{"arrow up", "\x1b[A"}, whole_key_case{"F1", "\x1bOP"},
                      whole_key_case{"F5", "\x1b[15~"}, whole_key_case{"Ctrl up", "\x1b[1;5A"},
                      whole_key_case{"Alt x", "\x1bx"}, whole_key_case{"Alt up", "\x1b\x1b[A"},
                      whole_key_case{"console F1", "\x1b[[A"}),
    name_by_label{});

struct key_in_pieces_case
{
    const char* label;
    std::vector<std::string> pieces; // each typed once pause has read the one before
};

class PauseKeyInPiecesWithTimeStopped : public ::testing::TestWithParam<key_in_pieces_case>
{
};

// luit may pass a key's bytes on in pieces. Until the last piece the key is not complete and the
// wait goes on; with the last one it ends, and nothing of the key is echoed or left for the shell.
TEST_P(PauseKeyInPiecesWithTimeStopped, EndsAsOneKeyOnceItsLastPieceComes)
{
    const std::vector<std::string>& pieces = GetParam().pieces;
    pty_job job(pause_with_its_time_stopped());
    job.read_until(pause_prompt, patience);
    expect_time_stopped(job);

    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        SCOPED_TRACE("after piece " + std::to_string(i + 1));
        job.type(pieces[i]);
        await_read(job);
        EXPECT_THROW(job.next_event(quiet), std::runtime_error) << "the wait ended before the key";
    }
    job.type(pieces.back());

    expect_ended_with_status_zero(job.next_event(patience));
    EXPECT_EQ(job.read_rest(quiet), pause_line_end) << "a piece of the key was echoed";
    expect_terminal_as_before(job);
}

INSTANTIATE_TEST_SUITE_P(Keys, PauseKeyInPiecesWithTimeStopped,
                         ::testing::Values(key_in_pieces_case{"arrow up", {"\x1b", "[", "A"}},
                                           key_in_pieces_case{"F1", {"\x1b", "O", "P"}},
                                           key_in_pieces_case{"F5", {"\x1b", "[", "1", "5", "~"}},
                                           key_in_pieces_case{"Ctrl up", {"\x1b", "[1;5", "A"}},
                                           key_in_pieces_case{"Alt x", {"\x1b", "x"}},
                                           key_in_pieces_case{"Alt up", {"\x1b", "\x1b", "[", "A"}},
                                           key_in_pieces_case{"console F1",
                                                              {"\x1b", "[", "[", "A"}}),
                         name_by_label{});

// A key that comes long after the prompt still gets the whole moment for its rest, measured from
// its first byte. The test moves pause's clock ten seconds on (a hundred times that moment) while
// pause waits for the first byte; the clock then stands still again, so that the moment after the
// ESC never ends by itself. A moment measured from before the wait would be over when the ESC
// comes, and the wait would end without the key's "[A".
TEST(PauseKeyComingLate, HasTheWholeMomentForItsRestFromItsFirstByteOn)
{
    const std::string moved = testing::TempDir() + "pause-clock-moved-on";
    std::remove(moved.c_str());
    pty_job::options options = pause_with_its_time_stopped();
    options.environment.push_back("MOVED_CLOCK_FILE=" + moved);
    pty_job job(options);
    job.read_until(pause_prompt, patience);
    expect_time_stopped(job);
    await_blocked_reading_its_input(find_in_job(job, "pause", patience));

    move_clock_on(moved, 10000);
    job.type("\x1b");
    await_read(job);
    EXPECT_THROW(job.next_event(quiet), std::runtime_error)
        << "the wait ended at the ESC: the moment for the rest was over before the key came";
    job.type("[A");

    expect_ended_with_status_zero(job.next_event(patience));
    EXPECT_EQ(job.read_rest(quiet), pause_line_end) << "a piece of the key was echoed";
    expect_terminal_as_before(job);
}

struct paste_case
{
    const char* label;
    bool byte_per_write; // else in one write
};

class PauseGivenAMarkedPasteWithTimeStopped : public ::testing::TestWithParam<paste_case>
{
};

// A paste that the terminal marks is no key press: pause reads it whole, however slowly its bytes
// come (with time stopped, no moment runs out while they do), echoes none of it and waits on. The
// key after it ends the wait, and the shell after pause reads only what is typed after that.
TEST_P(PauseGivenAMarkedPasteWithTimeStopped, ReadsItWholeForgetsItAndWaitsOnForAKey)
{
    pty_job::options options = pause_with_its_time_stopped();
    read_a_line_after_pause(options);
    pty_job job(options);
    job.read_until(pause_prompt, patience);
    expect_time_stopped(job);

    if (GetParam().byte_per_write) {
        job.type_byte_by_byte(marked_paste(), patience);
    } else {
        job.type(marked_paste());
        await_read(job);
    }
    EXPECT_THROW(job.next_event(quiet), std::runtime_error) << "the paste was taken for a key";
    EXPECT_EQ(job.read_rest(quiet), "") << "the paste was echoed";

    job.type("x");
    EXPECT_EQ(job.read_until("\r\n", patience), pause_line_end);
    expect_the_shell_reads_only_what_is_typed_afterwards(job);
    expect_terminal_as_before(job);
}

INSTANTIATE_TEST_SUITE_P(Pastes, PauseGivenAMarkedPasteWithTimeStopped,
                         ::testing::Values(paste_case{"byte per write", true},
                                           paste_case{"in one write", false}),
                         name_by_label{});

// A key pressed right after a paste may reach pause in the same read as the paste's end mark: the
// paste is forgotten up to its mark and no further, and that key ends the wait.
TEST(PauseGivenAMarkedPasteAndAKeyInOneWrite, ForgetsThePasteAndTakesTheKey)
{
    pty_job job(pause_with_its_time_stopped());
    job.read_until(pause_prompt, patience);
    expect_time_stopped(job);

    job.type(marked_paste() + "x");

    expect_ended_with_status_zero(job.next_event(patience));
    EXPECT_EQ(job.read_rest(quiet), pause_line_end) << "the paste or the key was echoed";
    expect_terminal_as_before(job);
}

// A paste that the terminal does not mark, and that luit passes on a byte at a time, goes on after
// the key that ended the wait. Whatever
// comes with a paste and after it, until the moment for the rest of a key is over, is read and
// forgotten: never echoed, never left for the shell. With time stopped that moment never ends, so
// the tail may come as late as it likes; a hang-up then ends the wait.
TEST(PauseTakingAPasteWithTimeStopped, TakesItsTailThatComesLaterAsWell)
{
    pty_job job(pause_with_its_time_stopped());
    job.read_until(pause_prompt, patience);
    expect_time_stopped(job);

    job.type("xecho pasted");
    await_read(job);
    job.type("\rand its tail\r");
    await_read(job);

    EXPECT_THROW(job.next_event(quiet), std::runtime_error) << "the paste was taken for a key";
    EXPECT_EQ(job.read_rest(quiet), "") << "the paste was echoed";
    job.hang_up();
    expect_ended_with_status_zero(job.next_event(patience));
}

} // namespace
