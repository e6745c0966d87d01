// The Windows launcher, run by Wine's cmd in a console on a pseudo-terminal of its own. Built for
// the machine that runs Wine, not for Windows: only a Unix program can be the terminal's other end.
// Wine's words are English under LANG=C.UTF-8, and its console then starts in code page 437; under
// zh_CN.UTF-8 they are Chinese, and the console starts in 936.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_output.hpp"
#include "fail_with_errno.hpp"
#include "pty_job.hpp"
#include "test_name.hpp"

namespace {

using namespace std::chrono_literals;

// Wine starts slowly, more so on a busy machine.
constexpr auto wine_patience = 90s;
// What cmd's pause says under Wine in English.
const std::string wine_pause_prompt = "Press any key to continue...";

std::string from_environment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        throw std::runtime_error(std::string(name) + " is not set; the build sets it for ctest");
    }
    return value;
}

// Wine's drive Z: is the root of the Unix file system.
std::string windows_path(const std::string& unix_path)
{
    std::string path = "Z:" + unix_path;
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

std::string folder_of(const std::string& file)
{
    return file.substr(0, file.rfind('/'));
}

// A folder of this test program's own, with a batch file that ends with status 5, removed at the
// end. (A batch file named exit-... would be cmd's exit.)
class own_folder
{
public:
    own_folder()
    {
        std::string name = testing::TempDir() + "run-as-gbk-console-cmd-XXXXXX";
        if (mkdtemp(name.data()) == nullptr) {
            fail_with_errno("mkdtemp");
        }
        path_ = name;
        std::ofstream(path_ + "/five.cmd", std::ios::binary) << "@exit /b 5\r\n";
    }
    own_folder(const own_folder&) = delete;
    own_folder& operator=(const own_folder&) = delete;
    ~own_folder() { std::filesystem::remove_all(path_); }

    static const std::string& path()
    {
        static const own_folder folder;
        return folder.path_;
    }

private:
    std::string path_;
};

// `cmd /c LINE` under Wine in a console on a fresh pseudo-terminal, in the language of `locale`.
// The launcher and the program are found through Windows' PATH, so LINE needs no quoted paths.
pty_job::options cmd_in_console(const std::string& line, const std::string& locale = "C.UTF-8")
{
    const std::string launcher = from_environment("GBK_CONSOLE_LAUNCHER_CMD");
    const std::string program = from_environment("DEMO_PROGRAM_EXE");
    pty_job::options job;
    job.program = from_environment("WINE64");
    job.arguments = {"cmd", "/c", line};
    job.path = from_environment("PATH");
    job.environment = {"LANG=" + locale, "LC_ALL=" + locale,
                       "WINEPATH=" + windows_path(folder_of(launcher)) + ";" +
                           windows_path(folder_of(program)) + ";" +
                           windows_path(own_folder::path())};
    job.settings = distinctive_settings();
    return job;
}

// The console draws text in pieces, each in escape sequences of its own, and draws a space as a
// move of the cursor: read back into the words a person sees.
std::string as_seen(const std::string& screen)
{
    static const std::regex cursor_forward("\x1b\\[([0-9]*)C");
    static const std::regex other_sequence("\x1b\\[[0-9;?]*[A-Za-z]");
    std::string seen;
    std::smatch move;
    std::string rest = screen;
    while (std::regex_search(rest, move, cursor_forward)) {
        seen += move.prefix();
        seen.append(move[1].length() == 0 ? 1 : std::stoul(move[1]), ' ');
        rest = move.suffix();
    }
    return std::regex_replace(seen + rest, other_sequence, "");
}

// Reads the screen until `words` are seen on it, and returns all seen so far.
std::string read_until_seen(pty_job& job, const std::string& words)
{
    const auto deadline = std::chrono::steady_clock::now() + wine_patience;
    std::string screen;
    while (as_seen(screen).find(words) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("waited in vain for \"" + words + "\"; the screen showed: \"" +
                                     as_seen(screen) + "\"");
        }
        screen += job.read_rest(200ms);
    }
    return as_seen(screen);
}

int exit_status(const pty_job::event& ended)
{
    EXPECT_FALSE(ended.stopped);
    EXPECT_TRUE(WIFEXITED(ended.wait_status)) << "wait status " << ended.wait_status;
    return WEXITSTATUS(ended.wait_status);
}

// Reads the screen until `words` have been seen on it `times` times, and returns all seen so far.
std::string read_until_seen_times(pty_job& job, const std::string& words, int times)
{
    const auto deadline = std::chrono::steady_clock::now() + wine_patience;
    std::string screen;
    for (;;) {
        const std::string seen = as_seen(screen);
        int count = 0;
        for (auto at = seen.find(words); at != std::string::npos; at = seen.find(words, at + 1)) {
            ++count;
        }
        if (count >= times) {
            return seen;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("waited in vain for \"" + words + "\" " +
                                     std::to_string(times) + " times; the screen showed: \"" +
                                     seen + "\"");
        }
        screen += job.read_rest(200ms);
    }
}

// The numbers that chcp's English answers on the screen name, in their order.
std::vector<std::string> pages_shown(const std::string& seen)
{
    static const std::regex answer("Active code page: ([0-9]+)");
    std::vector<std::string> pages;
    for (std::sregex_iterator it(seen.begin(), seen.end(), answer), end; it != end; ++it) {
        pages.push_back((*it)[1]);
    }
    return pages;
}

std::string file_contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool folder_is_empty(const std::string& folder)
{
    return std::filesystem::is_empty(folder);
}

class ConsoleStartingIn : public ::testing::TestWithParam<const char*>
{
};

// Whatever page the console was in, the command sees 936 and the console has its page back after.
// The launcher's note of chcp's answer goes into a temporary folder of its own, which it removes.
TEST_P(ConsoleStartingIn, CommandSeesCodePage936AndTheConsoleGetsItsPageBack)
{
    const std::string page = GetParam();
    const std::string temporary = own_folder::path() + "/temp-" + page;
    std::filesystem::create_directory(temporary);
    // No quotes around the setting, which cmd's line would take apart, and no space before the &.
    pty_job job(cmd_in_console("chcp " + page + " >nul & set TEMP=" + windows_path(temporary) +
                               "& chcp & run-as-gbk-console.cmd chcp & chcp"));

    const std::string seen = read_until_seen_times(job, "Active code page: ", 3);
    EXPECT_EQ(exit_status(job.next_event(wine_patience)), 0);
    EXPECT_EQ(pages_shown(seen), (std::vector<std::string>{page, "936", page})) << seen;
    EXPECT_EQ(seen.find("run-as-gbk-console:"), std::string::npos) << seen;
    EXPECT_TRUE(folder_is_empty(temporary)) << "the launcher left files in " << temporary;
}

// The pages of English-language, Western European and UTF-8 consoles, and the default one.
INSTANTIATE_TEST_SUITE_P(Pages, ConsoleStartingIn,
                         ::testing::Values("437", "850", "1252", "65001"));

// Wine's cmd answers chcp in Chinese under a Chinese locale ("当前代码页: 936", with an ASCII colon
// and a space), and its console starts in 936 there: the launcher reads that answer, leaves the
// page as it is, and says nothing.
TEST(RunAsGbkConsoleCmd, InAChineseConsoleReadsChcpsChineseAnswerAndLeavesThePage)
{
    const std::string chinese_answer = "\xE5\xBD\x93\xE5\x89\x8D"             // 当前 in UTF-8
                                       "\xE4\xBB\xA3\xE7\xA0\x81\xE9\xA1\xB5" // 代码页
                                       ": 936";
    pty_job job(cmd_in_console("run-as-gbk-console.cmd chcp & chcp", "zh_CN.UTF-8"));

    const std::string seen = read_until_seen_times(job, chinese_answer, 2);
    EXPECT_EQ(exit_status(job.next_event(wine_patience)), 0);
    EXPECT_EQ(seen.find("run-as-gbk-console:"), std::string::npos) << seen;
}

TEST(RunAsGbkConsoleCmd, ProgramsPauseWaitsForAKeyAndTheConsoleGetsItsPageBack)
{
    pty_job job(cmd_in_console("run-as-gbk-console.cmd ordered-set-demo.exe & chcp"));

    const std::string before_prompt = read_until_seen(job, wine_pause_prompt);
    EXPECT_NE(before_prompt.find("name1"), std::string::npos) << before_prompt;
    EXPECT_NE(before_prompt.find("name2"), std::string::npos) << before_prompt;
    // A pause that did not wait would let chcp speak without a key.
    const std::string before_key = before_prompt + as_seen(job.read_rest(2s));
    EXPECT_EQ(before_key.find("code page"), std::string::npos) << before_key;

    job.type("x");
    read_until_seen(job, "Active code page: 437");
    EXPECT_EQ(exit_status(job.next_event(wine_patience)), 0);
    EXPECT_EQ(job.unread_input(), 0) << "the key was left for the shell";
}

// chcp's answer needs a folder to write it in: without one the launcher says that it cannot read
// the page, leaves the console as it is, and still runs the command and passes its status on.
TEST(RunAsGbkConsoleCmd, WithoutAWritableTempFolderSaysSoAndStillRunsTheCommand)
{
    // A folder inside a file: md cannot make it, as it would make a missing folder's parents.
    const std::string impossible = windows_path(own_folder::path() + "/five.cmd/temp");
    pty_job job(cmd_in_console("chcp 850 >nul & set TEMP=" + impossible +
                               "& run-as-gbk-console.cmd cmd /c exit 3"));

    const std::string seen =
        read_until_seen(job, "run-as-gbk-console: cannot read this console's code page");
    EXPECT_EQ(exit_status(job.next_event(wine_patience)), 3);
    EXPECT_EQ(seen.find("936"), std::string::npos) << seen;
}

// With no command it has nothing to run: its usage on standard error (the screen, with standard
// output gone to a file that stays empty) and status 2, as for any misuse.
TEST(RunAsGbkConsoleCmd, WithNoCommandShowsItsUsageAndEndsWithStatusTwo)
{
    pty_job::options options = cmd_in_console("run-as-gbk-console.cmd");
    options.stdout_file = own_folder::path() + "/no-command.out";
    pty_job job(options);

    read_until_seen(job, "usage: run-as-gbk-console COMMAND [ARG...]");
    EXPECT_EQ(exit_status(job.next_event(wine_patience)), 2);
    EXPECT_EQ(file_contents(options.stdout_file), "");
}

struct status_case
{
    const char* label;
    const char* line;
    int status;
};

class StatusOfTheCommand : public ::testing::TestWithParam<status_case>
{
};

// The command's status, whatever it is, and the page from before afterwards, also after a failure:
// a console in 850, so that the page given back is not merely the default one.
TEST_P(StatusOfTheCommand, ComesThroughAndThePageComesBack)
{
    {
        pty_job job(cmd_in_console(std::string("run-as-gbk-console.cmd ") + GetParam().line));
        EXPECT_EQ(exit_status(job.next_event(wine_patience)), GetParam().status);
    }
    pty_job job(cmd_in_console(std::string("chcp 850 >nul & run-as-gbk-console.cmd ") +
                               GetParam().line + " & chcp"));
    read_until_seen(job, "Active code page: 850");
    EXPECT_EQ(exit_status(job.next_event(wine_patience)), 0);
}

const status_case status_cases[] = {
    {"Success", "cmd /c exit 0", 0},
    {"Three", "cmd /c exit 3", 3},
    // A batch file ends in the launcher, not in place of it.
    {"BatchFile", "five.cmd", 5},
};

INSTANTIATE_TEST_SUITE_P(Commands, StatusOfTheCommand, ::testing::ValuesIn(status_cases),
                         name_by_label());

// The program's output fails: it says so on the console, its pause still waits, and its status 1
// is the launcher's.
TEST(RunAsGbkConsoleCmd, StatusOneWhenTheProgramsOutputFails)
{
    pty_job::options options = cmd_in_console("run-as-gbk-console.cmd ordered-set-demo.exe");
    options.stdout_file = "/dev/full";
    pty_job job(options);

    read_until_seen(job, "ordered-set-demo: write error on standard output");
    job.type("x");
    EXPECT_EQ(exit_status(job.next_event(wine_patience)), 1);
}

// Redirected, the output holds the program's bytes as it wrote them (text mode: CRLF line ends),
// then the one line of cmd's pause prompt, and nothing of the launcher's.
TEST(RunAsGbkConsoleCmd, RedirectedOutputHoldsTheProgramsBytesUntouched)
{
    const std::string output_file = own_folder::path() + "/redirected.out";
    pty_job::options options = cmd_in_console("run-as-gbk-console.cmd ordered-set-demo.exe");
    options.stdout_file = output_file;
    options.typed_ahead = "x"; // for the pause, whose prompt goes to the file, not the screen
    pty_job job(options);
    EXPECT_EQ(exit_status(job.next_event(wine_patience)), 0);

    std::ifstream file(output_file, std::ios::binary);
    const std::string output{std::istreambuf_iterator<char>(file),
                             std::istreambuf_iterator<char>()};
    const std::string expected = crlf_line_ends(expected_output());
    ASSERT_EQ(output.substr(0, expected.size()), expected);
    const std::string after = output.substr(expected.size());
    EXPECT_EQ(after.rfind(wine_pause_prompt, 0), 0U) << after;
    EXPECT_EQ(after.find_first_of("\r\n"), std::string::npos) << after;
}

// A `for /f` over a command in quotes, ('chcp') say, starts another cmd, whose AutoRun (often
// `chcp 65001`) would switch the console under the launcher. Wine's cmd runs no AutoRun, so this
// reading of the launcher's text is the check that can fail here.
TEST(RunAsGbkConsoleCmd, StartsNoOtherCmdForAnAnswer)
{
    static const std::regex command_in_quotes(R"(\bin\s*\(\s*')", std::regex::icase);
    const std::string text = file_contents(from_environment("GBK_CONSOLE_LAUNCHER_CMD"));
    std::smatch found;
    EXPECT_FALSE(std::regex_search(text, found, command_in_quotes))
        << "at: " << text.substr(static_cast<std::size_t>(found.position(0)), 60);
}

// How the launcher reads chcp's answer, in languages that Wine's chcp does not speak here: its
// label alone, called by a small batch file (the launcher's text after a few lines that call the
// label and show what it found) on a file that holds each answer's bytes, as chcp writes them to a
// file.
struct answer_case
{
    const char* label;
    std::string answer;
    const char* page; // what the launcher reads in it, or "" for nothing
};

class ChcpAnswer : public ::testing::TestWithParam<answer_case>
{
};

TEST_P(ChcpAnswer, GivesTheCodePageAtItsEnd)
{
    const std::string folder = own_folder::path();
    const std::string name = GetParam().label;
    const std::string reader = folder + "/read-answer.cmd";
    std::ofstream(reader, std::ios::binary)
        << "@echo off\r\n"
           "call :page_in_chcp_answer page \"%~1\"\r\n"
           "echo [%page%]\r\n"
           "exit /b 0\r\n"
        << file_contents(from_environment("GBK_CONSOLE_LAUNCHER_CMD"));
    const std::string answer_file = folder + "/answer-" + name + ".txt";
    std::ofstream(answer_file, std::ios::binary) << GetParam().answer;
    pty_job::options options = cmd_in_console("read-answer.cmd " + windows_path(answer_file));
    options.stdout_file = folder + "/read-" + name + ".out";
    pty_job job(options);
    EXPECT_EQ(exit_status(job.next_event(wine_patience)), 0);

    EXPECT_EQ(file_contents(options.stdout_file), "[" + std::string(GetParam().page) + "]\r\n");
}

const answer_case answer_cases[] = {
    {"English", "Active code page: 437\r\n", "437"},
    {"GermanWithAPeriod", "Aktive Codepage: 850.\r\n", "850"},
    // The Chinese answer in its code page 936 bytes, colon and all.
    {"ChineseFullWidthColon",
     "\xBB\xEE\xB6\xAF"         // 活动
     "\xB4\xFA\xC2\xEB\xD2\xB3" // 代码页
     "\xA3\xBA"                 // ：
     "936\r\n",
     "936"},
    {"ChineseAsciiColon",
     "\xBB\xEE\xB6\xAF"         // 活动
     "\xB4\xFA\xC2\xEB\xD2\xB3" // 代码页
     ": 936\r\n",
     "936"},
    {"FrenchSpaceBeforeTheColon", "Page de codes active : 1252\r\n", "1252"},
    {"Utf8WithoutALineEnd", "Active code page: 65001", "65001"},
    {"SpacesAndAPeriodAfterTheNumber", "Active code page: 850 . \r\n", "850"},
    {"NoConsole", "Active code page: 0\r\n", "0"},
    {"NoNumber", "Invalid code page\r\n", ""},
    {"EndingInASemicolon", "Parameter format not correct - ;\r\n", ""},
    {"Nothing", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Languages, ChcpAnswer, ::testing::ValuesIn(answer_cases), name_by_label());

} // namespace
