#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_output.hpp"
#include "pty_job.hpp"
#include "run_program.hpp"
#include "terminal_expectations.hpp"
#include "test_name.hpp"

// COMMAND_UNDER_TEST is the build tree's command/ordered-set-demo, made from the same template as
// the installed one. The program itself takes no arguments: the command answers these alone.

namespace {

std::string system_path()
{
    const char* path = std::getenv("PATH");
    return path != nullptr && *path != '\0' ? path : "/usr/bin:/bin";
}

std::string file_contents(const char* name)
{
    // Read as the tests are listed, outside any test: a file that is missing shows as a mismatch.
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        return std::string("(cannot read ") + name + ")";
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct answer_case
{
    const char* label;
    const char* argument;
    std::string shown; // what it prints, with plain line feeds
};

// At a terminal, where the demonstration would wait for a key: the answer must come and the
// command end with 0 without one, the terminal as it found it.
class CommandAnswers : public ::testing::TestWithParam<answer_case>
{
};

TEST_P(CommandAnswers, PrintsItsAnswerAndEndsWithZeroWithoutWaitingForAKey)
{
    const answer_case& example = GetParam();
    pty_job::options options;
    options.program = COMMAND_UNDER_TEST;
    options.arguments = {example.argument};
    options.path = system_path();
    options.environment = {std::string("LC_ALL=") + UTF8_LOCALE};
    options.settings = distinctive_settings();
    pty_job job(options);

    expect_ended_with_status_zero(job.next_event(patience));
    EXPECT_EQ(job.read_rest(quiet), crlf_line_ends(example.shown));
    expect_terminal_as_before(job);
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandAnswers,
    ::testing::Values(answer_case{"help", "--help", file_contents(COMMAND_HELP_FILE)},
                      answer_case{"h", "-h", file_contents(COMMAND_HELP_FILE)},
                      answer_case{"version", "--version",
                                  std::string("ordered-set-demo ") + PROJECT_VERSION + "\n"}),
    name_by_label{});

struct unwritten_answer_case
{
    const char* label;
    const char* argument;
    output_kind output;
};

class CommandAnswerUnwritten : public ::testing::TestWithParam<unwritten_answer_case>
{
};

// An answer that never reached its reader is no success: a word on standard error, status 1.
TEST_P(CommandAnswerUnwritten, EndsWithStatusOneAndSaysSo)
{
    const unwritten_answer_case& example = GetParam();
    run_request request{COMMAND_UNDER_TEST, system_path()};
    request.arguments = {example.argument};
    request.output = example.output;
    const run_result result = run_program(request);

    ASSERT_TRUE(result.finished);
    EXPECT_NE(result.errors, "");
    EXPECT_EQ(exit_status(result.wait_status), 1);
}

// The full device is Linux's (/dev/full): a build of the tests that needs no more than POSIX, as
// macOS's, leaves those cases out (ORDERED_SET_DEMO_POSIX_ONLY).
std::vector<unwritten_answer_case> unwritten_answer_cases()
{
    std::vector<unwritten_answer_case> cases = {
        {"help_to_nowhere", "-h", output_kind::closed},
        {"version_to_nowhere", "--version", output_kind::closed}};
#if !ORDERED_SET_DEMO_POSIX_ONLY
    cases.push_back({"help_to_a_full_disk", "--help", output_kind::dev_full});
    cases.push_back({"version_to_a_full_disk", "--version", output_kind::dev_full});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Options, CommandAnswerUnwritten,
                         ::testing::ValuesIn(unwritten_answer_cases()), name_by_label{});

struct refusal_case
{
    const char* label;
    std::vector<std::string> arguments;
    std::string first_line; // of standard error; the usage line follows
};

class CommandRefuses : public ::testing::TestWithParam<refusal_case>
{
};

// Nothing runs: no output, a word on standard error, status 2.
TEST_P(CommandRefuses, AnyOtherArgumentsWithAMessageAndStatusTwo)
{
    const refusal_case& example = GetParam();
    run_request request{COMMAND_UNDER_TEST, system_path()};
    request.arguments = example.arguments;
    const run_result result = run_program(request);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors,
              example.first_line + "\nUsage: ordered-set-demo [-h | --help | --version]\n");
    EXPECT_EQ(exit_status(result.wait_status), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandRefuses,
    ::testing::Values(
        refusal_case{"unknown option", {"--bogus"}, "ordered-set-demo: unknown argument '--bogus'"},
        refusal_case{"a word", {"x"}, "ordered-set-demo: unknown argument 'x'"},
        refusal_case{"empty", {""}, "ordered-set-demo: unknown argument ''"},
        refusal_case{"end of options", {"--"}, "ordered-set-demo: unknown argument '--'"},
        // dash's echo would act on the backslash and cut the message short.
        refusal_case{"backslash", {"\\c"}, "ordered-set-demo: unknown argument '\\c'"},
        refusal_case{"help with more",
                     {"--help", "x"},
                     "ordered-set-demo: takes at most one argument, not 2"},
        refusal_case{"two options",
                     {"--version", "--help"},
                     "ordered-set-demo: takes at most one argument, not 2"}),
    name_by_label{});

} // namespace
