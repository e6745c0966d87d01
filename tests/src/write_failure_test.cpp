#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "built_programs.hpp"
#include "expected_output.hpp"
#include "pty_job.hpp"
#include "run_program.hpp"
#include "terminal_expectations.hpp"
#include "test_name.hpp"

namespace {

// Where, in the program's output, the writes start to fail.
enum class failing_from
{
    first_byte,
    second_write,  // the first listing went out whole
    last_write_end // all but the last byte went out
};

std::size_t bytes_that_fit(failing_from where)
{
    const std::vector<std::string> lines = lines_of(expected_output());
    switch (where) {
    case failing_from::first_byte:
        return 0;
    case failing_from::second_write:
        return lines[0].size() + lines[1].size();
    case failing_from::last_write_end:
        return expected_output().size() - 1;
    }
    return 0;
}

struct failure_case
{
    const char* label;
    output_kind output;
    int reason;                            // the errno the failed write reports
    std::optional<failing_from> limited{}; // a file-size limit, with SIGXFSZ ignored
};

class WriteFailure : public ::testing::TestWithParam<failure_case>
{
};

// Wherever the output breaks off, the program says so and does not end with success.
TEST_P(WriteFailure, IsReportedOnStandardErrorWithStatusOne)
{
    const failure_case& example = GetParam();
    run_request request{demo_program(), path_with_pause()};
    request.output = example.output;
    request.ignored_signals = {SIGPIPE};
    if (example.limited) {
        request.file_size_limit = bytes_that_fit(*example.limited);
        request.ignored_signals.push_back(SIGXFSZ);
    }

    const run_result result = run_program(request);

    ASSERT_TRUE(result.finished);
    ASSERT_TRUE(WIFEXITED(result.wait_status)) << "wait status " << result.wait_status;
    EXPECT_EQ(WEXITSTATUS(result.wait_status), 1);
    EXPECT_EQ(result.errors, std::string("ordered-set-demo: write error on standard output: ") +
                                 std::strerror(example.reason) + "\n");
    if (example.limited) {
        const std::string fitted = expected_output().substr(0, bytes_that_fit(*example.limited));
#ifdef __linux__
        // Linux writes what fits of a write that crosses the limit, as POSIX asks.
        EXPECT_EQ(result.output, fitted) << "what fitted is not the program's output up to there";
#else
        // macOS's kernel may refuse such a write whole: what it kept must still be the program's
        // output from its start, and no more than fits.
        EXPECT_EQ(result.output, fitted.substr(0, result.output.size()))
            << "what was written is not the program's output from its start";
        EXPECT_LE(result.output.size(), fitted.size());
#endif
    }
}

// The full device is Linux's (/dev/full): a build of the tests that needs no more than POSIX, as
// macOS's, leaves it out (ORDERED_SET_DEMO_POSIX_ONLY).
std::vector<failure_case> failure_cases()
{
    std::vector<failure_case> cases = {
        {"closed", output_kind::closed, EBADF},
        {"reader gone with SIGPIPE ignored", output_kind::widowed_pipe, EPIPE},
        {"file size limit at the first byte", output_kind::file, EFBIG, failing_from::first_byte},
        {"file size limit at the second write", output_kind::file, EFBIG,
         failing_from::second_write},
        {"file size limit at the last byte", output_kind::file, EFBIG,
         failing_from::last_write_end}};
#if !ORDERED_SET_DEMO_POSIX_ONLY
    cases.insert(cases.begin(), {"full device", output_kind::dev_full, ENOSPC});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Outputs, WriteFailure, ::testing::ValuesIn(failure_cases()),
                         name_by_label{});

// As with any Unix filter: once the reader has gone, SIGPIPE at its default ends the program.
TEST(WriteFailure, ToAPipeWhoseReaderHasGoneEndsTheProgramBySigpipeAtItsDefault)
{
    run_request request{demo_program(), path_with_pause()};
    request.output = output_kind::widowed_pipe;

    const run_result result = run_program(request);

    ASSERT_TRUE(result.finished);
    ASSERT_TRUE(WIFSIGNALED(result.wait_status)) << "wait status " << result.wait_status;
    EXPECT_EQ(WTERMSIG(result.wait_status), SIGPIPE);
    EXPECT_EQ(result.errors, "");
}

struct failure_at_terminal_case
{
    const char* label;
    const char* stdout_file; // where standard output goes, or else it is closed
    int reason;
};

class WriteFailureAtATerminal : public ::testing::TestWithParam<failure_at_terminal_case>
{
};

// The message is for the person at the console: it must be there to read while the pause holds the
// console open, not only after the key has closed it.
TEST_P(WriteFailureAtATerminal, IsOnScreenBeforeThePauseWaitsAndTheStatusIsStillOne)
{
    const failure_at_terminal_case& example = GetParam();
    pty_job::options options;
    options.program = demo_program();
    options.path = path_with_pause();
    options.settings = distinctive_settings();
    if (example.stdout_file != nullptr) {
        options.stdout_file = example.stdout_file;
    } else {
        options.stdout_closed = true;
    }
    pty_job job(options);

    EXPECT_EQ(job.read_until(pause_prompt, patience),
              std::string("ordered-set-demo: write error on standard output: ") +
                  std::strerror(example.reason) + "\r\n" + std::string(pause_prompt));

    job.type("x");
    const pty_job::event ended = job.next_event(patience);
    ASSERT_FALSE(ended.stopped);
    EXPECT_EQ(exit_status(ended.wait_status), 1);
    EXPECT_EQ(job.read_rest(quiet), pause_line_end);
    expect_terminal_as_before(job);
}

// As above, the full device only where there is one.
std::vector<failure_at_terminal_case> failures_at_terminal()
{
    std::vector<failure_at_terminal_case> cases = {{"closed", nullptr, EBADF}};
#if !ORDERED_SET_DEMO_POSIX_ONLY
    cases.insert(cases.begin(), {"full device", "/dev/full", ENOSPC});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Outputs, WriteFailureAtATerminal,
                         ::testing::ValuesIn(failures_at_terminal()), name_by_label{});

} // namespace
