#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "built_programs.hpp"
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
    const pid_t pause = job.find_in_job("pause", patience);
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
    const auto limit = std::chrono::steady_clock::now() + patience;
    while (job.unread_input() > 0) {
        if (std::chrono::steady_clock::now() > limit) {
            throw std::runtime_error("pause never read the piece typed");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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

// A paste that luit passes on a byte at a time goes on after the key that ended the wait. Whatever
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
