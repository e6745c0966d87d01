#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_output.hpp"
#include "run_beside_tests.hpp"

namespace {

using namespace std::chrono_literals;

// The C runtime writes standard output in text mode, so each line feed leaves as carriage return
// and line feed. The pause is the command interpreter's own: it reads the null device and returns
// at once, and what it writes after the program's lines is its own affair.
TEST(Program, WritesTheExpectedLinesWithCrlfAndExitsZeroWithoutWaiting)
{
    const windows_run_result result = run_beside_tests(L"ordered-set-demo.exe", 60s);

    ASSERT_TRUE(result.finished) << "still waiting at the time limit";
    const std::string expected = crlf_line_ends(expected_output());
    EXPECT_EQ(result.output.substr(0, expected.size()), expected);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.exit_code, 0UL);
}

// A program that wrote the right bytes and then claimed success whatever became of them would pass
// the test above; this one sees that the failure is reported, on standard error and in the status.
// The C runtime reports a write refused for want of access as EBADF.
TEST(Program, ReportsAFailedWriteOnStandardErrorWithStatusOne)
{
    const windows_run_result result =
        run_beside_tests(L"ordered-set-demo.exe", 60s, standard_output::read_only_file);

    ASSERT_TRUE(result.finished) << "still waiting at the time limit";
    EXPECT_EQ(result.errors, std::string("ordered-set-demo: write error on standard output: ") +
                                 std::strerror(EBADF) + "\r\n");
    EXPECT_EQ(result.exit_code, 1UL);
}

// The failure can come at the last write as well: the check must judge the whole output.
TEST(Program, ReportsAFailedLastWriteWithStatusOne)
{
    const windows_run_result result =
        run_beside_tests(L"ordered-set-demo.exe", 60s, standard_output::pipe_closed_early);

    ASSERT_TRUE(result.finished) << "still waiting at the time limit";
    const std::vector<std::string> lines = lines_of(crlf_line_ends(expected_output()));
    ASSERT_EQ(lines.size(), 8U);
    EXPECT_EQ(result.output, lines[0] + lines[1] + lines[2] + lines[3] + lines[4] + lines[5]);
    // The C runtime names the pipe's end EPIPE, or EINVAL while the reader's end is still closing.
    const std::string message = "ordered-set-demo: write error on standard output: ";
    EXPECT_TRUE(result.errors == message + std::strerror(EPIPE) + "\r\n" ||
                result.errors == message + std::strerror(EINVAL) + "\r\n")
        << result.errors;
    EXPECT_EQ(result.exit_code, 1UL);
}

} // namespace
