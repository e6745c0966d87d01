#include <windows.h>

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

// Whether the tests run under Wine, whose ntdll has an export of its own that Windows' lacks.
bool under_wine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The C runtime writes standard output in text mode, so each line feed leaves as carriage return
// and line feed. The pause is the command interpreter's own: it reads the null device, returns at
// once, and leaves its prompt on standard output after the program's lines. Wine's cmd writes it
// in these very bytes, with no line end; Windows' cmd writes it in its own words and language.
TEST(Program, WritesTheExpectedLinesWithCrlfThenCmdsPromptAndExitsZeroWithoutWaiting)
{
    const windows_run_result result = run_beside_tests(L"ordered-set-demo.exe", 60s);

    ASSERT_TRUE(result.finished) << "still waiting at the time limit";
    const std::string expected = crlf_line_ends(expected_output());
    if (under_wine()) {
        EXPECT_EQ(result.output, expected + "Press any key to continue... ");
    } else {
        EXPECT_EQ(result.output.substr(0, expected.size()), expected);
        EXPECT_GT(result.output.size(), expected.size()) << "no prompt from cmd's pause";
    }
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

class ProgramWithAPipeBuffer : public ::testing::TestWithParam<unsigned long>
{
};

// The failure can come at the last write as well: the check must judge the whole output. The pipe's
// reader goes once the first six lines (three writes) are in, whatever size of buffer the system
// gives the pipe, so that the fourth and last write fails.
TEST_P(ProgramWithAPipeBuffer, ReportsAFailedLastWriteWithStatusOne)
{
    const std::vector<std::string> lines = lines_of(crlf_line_ends(expected_output()));
    ASSERT_EQ(lines.size(), 8U);
    const std::string first_six = lines[0] + lines[1] + lines[2] + lines[3] + lines[4] + lines[5];
    const windows_run_result result =
        run_beside_tests(L"ordered-set-demo.exe", 60s, standard_output::pipe_closed_early,
                         pipe_closed_after{first_six.size(), GetParam()});

    ASSERT_TRUE(result.finished) << "still waiting at the time limit";
    EXPECT_EQ(result.output, first_six);
    // The C runtime names the pipe's end EPIPE, or EINVAL while the reader's end is still closing.
    const std::string message = "ordered-set-demo: write error on standard output: ";
    EXPECT_TRUE(result.errors == message + std::strerror(EPIPE) + "\r\n" ||
                result.errors == message + std::strerror(EINVAL) + "\r\n")
        << result.errors;
    EXPECT_EQ(result.exit_code, 1UL);
}

// Buffer sizes asked of CreatePipe: smaller than any write, between, and larger than all output.
INSTANTIATE_TEST_SUITE_P(AskedSizes, ProgramWithAPipeBuffer,
                         ::testing::Values(1UL, 100UL, 65536UL));

} // namespace
