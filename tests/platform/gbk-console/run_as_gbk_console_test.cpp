#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "built_programs.hpp"
#include "expected_output.hpp"
#include "fail_with_errno.hpp"
#include "gbk.hpp"
#include "job_processes.hpp"
#include "pty_job.hpp"
#include "run_program.hpp"
#include "terminal_expectations.hpp"
#include "test_name.hpp"

namespace {

bool locale_installed(const std::string& name)
{
    const locale_t found = newlocale(LC_CTYPE_MASK, name.c_str(), nullptr);
    if (found == nullptr) {
        return false;
    }
    freelocale(found);
    return true;
}

// A folder of the test's own whose name a shell would split and expand if the launcher let it.
std::string awkward_folder()
{
    std::string name = testing::TempDir() + "gbk console $(false) `false`; 'x' \"y\" *XXXXXX";
    if (mkdtemp(name.data()) == nullptr) {
        fail_with_errno("mkdtemp");
    }
    return name + "/";
}

void write_script(const std::string& file, const std::string& text)
{
    std::ofstream(file) << "#!/bin/sh\n" << text << "\n";
    if (chmod(file.c_str(), 0700) != 0) {
        fail_with_errno("chmod " + file);
    }
}

pty_job::options launcher_at_terminal(const std::string& locale)
{
    pty_job::options job;
    job.program = gbk_console_launcher();
    job.arguments = {demo_program()};
    job.path = path_with_pause();
    job.environment = {"LC_ALL=" + locale};
    job.settings = distinctive_settings();
    return job;
}

// Ends the wait with one key and checks that nothing was left behind on the terminal.
void press_key_and_expect_a_clean_end(pty_job& job)
{
    job.type("x");
    expect_ended_with_status_zero(job.next_event(patience));
    EXPECT_EQ(job.read_rest(quiet), pause_line_end) << "the key was echoed or the line not ended";
    expect_terminal_as_before(job);
}

class AtATerminal : public ::testing::TestWithParam<terminal_case>
{
};

// Every line must be readable while the program still waits for its key, not only afterwards.
TEST_P(AtATerminal, ShowsEveryLineInTheTerminalsCharacterSetBeforeTheKey)
{
    const terminal_case& example = GetParam();
    ASSERT_TRUE(locale_installed(example.locale))
        << "this machine lacks the locale " << example.locale
        << "; the README's prerequisites say how to generate it";
    pty_job job(launcher_at_terminal(example.locale));

    const std::string lines = expected_output_on_terminal();
    EXPECT_EQ(job.read_until(pause_prompt, patience),
              (example.converted ? utf8_from_gbk(lines) : lines) + std::string(pause_prompt));

    press_key_and_expect_a_clean_end(job);
}

INSTANTIATE_TEST_SUITE_P(Locales, AtATerminal,
                         ::testing::Values(terminal_case{"UTF-8", "C.UTF-8", true},
                                           terminal_case{"GBK", "zh_CN.GBK", false},
                                           terminal_case{"GB18030", "zh_CN.GB18030", false}),
                         name_by_label{});

// Through luit, a key of several bytes can reach pause in pieces: an arrow key's ESC first, its
// "[A" a moment later. pause must take the whole key as the answer, or the terminal, echoing again,
// shows the rest. The pieces part in only some runs, so the test plays many.
TEST(AtAUtf8Terminal, AnArrowKeyEndsTheWaitWithoutATrace)
{
    for (int round = 1; round <= 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pty_job job(launcher_at_terminal("C.UTF-8"));
        job.read_until(pause_prompt, patience);
        job.type("\x1b[A"); // the up arrow

        expect_ended_with_status_zero(job.next_event(patience));
        ASSERT_EQ(job.read_rest(quiet), pause_line_end) << "a piece of the key was echoed";
        expect_terminal_as_before(job);
    }
}

// A paste through luit, a byte per write or in one write, marked by the terminal once pause asked
// for that through luit. pause runs with its time stopped (a pause of the test's own first on
// PATH starts the build's with the stopped clock preloaded), so that however luit spreads the
// bytes out, no moment runs out: nothing here depends on the machine's speed. The paste is read
// and forgotten, the wait goes on, and the key after it ends the run with nothing left behind.
struct paste_case
{
    const char* label;
    bool byte_per_write; // else in one write
};

class AtAUtf8TerminalGivenAPaste : public ::testing::TestWithParam<paste_case>
{
};

TEST_P(AtAUtf8TerminalGivenAPaste, ForgetsItWaitsOnForAKeyAndLeavesNothingBehind)
{
    const std::string folder = awkward_folder();
    write_script(folder + "pause",
                 "LD_PRELOAD='" STOPPED_CLOCK_LIBRARY "' "
                 "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" "
                 "exec '" +
                     pause_directory() + "/pause'");
    pty_job::options options = launcher_at_terminal("C.UTF-8");
    options.path = folder + ":" + path_with_pause();
    pty_job job(options);
    const std::string shown = job.read_until(pause_prompt, patience);
    ASSERT_EQ(shown.substr(shown.size() - pause_prompt.size()), pause_prompt)
        << "pause did not ask to mark pastes through luit";
    std::ifstream maps("/proc/" + std::to_string(find_below_job(job, "pause", patience)) + "/maps");
    const std::string loaded(std::istreambuf_iterator<char>(maps), {});
    ASSERT_NE(loaded.find(STOPPED_CLOCK_LIBRARY), std::string::npos)
        << "pause runs without the stopped clock";

    if (GetParam().byte_per_write) {
        job.type_byte_by_byte(marked_paste(), patience);
    } else {
        job.type(marked_paste());
        job.await_read(patience);
    }
    EXPECT_THROW(job.next_event(quiet), std::runtime_error) << "the paste was taken for a key";
    EXPECT_EQ(job.read_rest(quiet), "") << "the paste was echoed";

    press_key_and_expect_a_clean_end(job);
}

INSTANTIATE_TEST_SUITE_P(Pastes, AtAUtf8TerminalGivenAPaste,
                         ::testing::Values(paste_case{"byte per write", true},
                                           paste_case{"in one write", false}),
                         name_by_label{});

// The settings of the terminal that process `pid` has on its standard input.
termios input_terminal_settings(pid_t pid)
{
    const std::string input = "/proc/" + std::to_string(pid) + "/fd/0";
    const int fd = open(input.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        fail_with_errno("open " + input);
    }
    termios settings{};
    const bool got = tcgetattr(fd, &settings) == 0;
    const int reason = errno;
    close(fd);
    if (!got) {
        errno = reason;
        fail_with_errno("tcgetattr " + input);
    }
    return settings;
}

struct interruption_case
{
    const char* label;
    char key;
};

class AtAUtf8TerminalInterrupted : public ::testing::TestWithParam<interruption_case>
{
};

// Through luit the keyboard's signals reach every process on luit's terminal, the launcher's own
// shell included; the program's status must still come back.
TEST_P(AtAUtf8TerminalInterrupted, EndsTheWaitAndTheProgramsStatusStillComesBack)
{
    const interruption_case& example = GetParam();
    pty_job job(launcher_at_terminal("C.UTF-8"));
    job.read_until(pause_prompt, patience);
    // pause waits on luit's terminal, which only its descriptors show.
    const termios waiting = input_terminal_settings(find_below_job(job, "pause", patience));
    ASSERT_EQ(waiting.c_lflag & ECHO, 0U) << "pause waits with echo on: its key would show";

    job.type(std::string(1, example.key));

    expect_ended_with_status_zero(job.next_event(patience));
    // pause waited with echo off, so an echo of the key is the harmless one; its line must end.
    EXPECT_EQ(
        less_signal_key_echo(job.read_rest(quiet), example.key).substr(0, pause_line_end.size()),
        pause_line_end)
        << "the prompt's line was not ended";
    expect_terminal_as_before(job);
}

INSTANTIATE_TEST_SUITE_P(Keys, AtAUtf8TerminalInterrupted,
                         ::testing::Values(interruption_case{"Ctrl C", '\x03'},
                                           interruption_case{"Ctrl backslash", '\x1c'}),
                         name_by_label{});

struct suspension_case
{
    const char* label;
    const char* locale;
    // Without luit the run is a job of this terminal's, and Ctrl-Z stops all of it: the program,
    // its shell and pause. Under luit it runs on luit's own terminal, where no shell does job
    // control: Ctrl-Z stops nothing there, and pause asks again.
    bool stops;
};

class AtATerminalSuspended : public ::testing::TestWithParam<suspension_case>
{
};

// pause gives the terminal back while the shell may already have taken it; a fault there shows in
// only some of the rounds, so the test plays many.
TEST_P(AtATerminalSuspended, CtrlZAndFgLeaveTheWholeRunWaitingForAKeyEveryTime)
{
    const suspension_case& example = GetParam();
    pty_job job(launcher_at_terminal(example.locale));
    job.read_until(pause_prompt, patience);
    // Under luit, pause is in a session of its own, out of the test's sight.
    const pid_t pause = example.stops ? find_in_job(job, "pause", patience) : -1;

    for (int round = 1; round <= 32; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        job.type("\x1a"); // Ctrl-Z
        std::string shown;
        if (example.stops) {
            ASSERT_TRUE(job.next_event(patience).stopped);
            await_stopped(pause, patience);
            EXPECT_TRUE(same_settings(job.settings(), job.initial_settings()))
                << "stopped in key mode";
            shown = job.read_rest(quiet);
            job.resume();
        }
        shown += job.read_until(pause_prompt, patience);
        ASSERT_EQ(shown, std::string(pause_line_end) + std::string(pause_prompt));
    }

    press_key_and_expect_a_clean_end(job);
}

INSTANTIATE_TEST_SUITE_P(Locales, AtATerminalSuspended,
                         ::testing::Values(suspension_case{"GBK", "zh_CN.GBK", true},
                                           suspension_case{"UTF 8 through luit", "C.UTF-8", false}),
                         name_by_label{});

pty_job::options launcher_with_crashing_luit(const std::string& moment)
{
    pty_job::options job = launcher_at_terminal("C.UTF-8");
    job.path = std::string(CRASHING_LUIT_DIRECTORY) + "/" + moment + ":" + path_with_pause();
    return job;
}

// As the luit of x11-utils does on GBK without its encoding tables: raw mode, then a crash.
TEST(WithALuitThatCrashesAtOnce, RunsTheProgramOnceUnconvertedAndLeavesTheTerminalAsItWas)
{
    pty_job job(launcher_with_crashing_luit("at-start"));

    EXPECT_EQ(job.read_until(pause_prompt, patience),
              "run-as-gbk-console: luit failed on GBK (killed by SIGSEGV), so the lines are shown "
              "unconverted; the luit of x11-utils needs xfonts-encodings\r\n" +
                  expected_output_on_terminal() + std::string(pause_prompt));

    press_key_and_expect_a_clean_end(job);
}

// The program has run and may have lost lines with luit: that is no success, and it runs no more.
TEST(WithALuitThatCrashesAfterTheProgramStarted, SaysSoFailsAndLeavesTheTerminalAsItWas)
{
    pty_job job(launcher_with_crashing_luit("after-command"));
    // This luit shows the byte that the launcher tries it with, a NUL, unconverted.
    EXPECT_EQ(job.read_until(pause_prompt, patience),
              std::string(1, '\0') + expected_output_on_terminal() + std::string(pause_prompt));

    job.type("x");

    const pty_job::event ended = job.next_event(patience);
    ASSERT_FALSE(ended.stopped);
    EXPECT_EQ(exit_status(ended.wait_status), 128 + SIGSEGV);
    EXPECT_EQ(job.read_rest(quiet),
              std::string(pause_line_end) +
                  "run-as-gbk-console: luit failed (killed by SIGSEGV) after " + demo_program() +
                  " started; its output may be incomplete\r\n");
    expect_terminal_as_before(job);
}

// The NUL went through, but luit died before the program started: it runs once, unconverted.
TEST(WithALuitThatCrashesAfterTheFirstTry, RunsTheProgramOnceUnconvertedAndLeavesTheTerminalAsItWas)
{
    pty_job::options options = launcher_with_crashing_luit("after-first-run");
    options.environment.push_back("CRASHING_LUIT_RUNS=" + awkward_folder() + "runs");
    pty_job job(options);

    EXPECT_EQ(job.read_until(pause_prompt, patience),
              std::string(1, '\0') + "run-as-gbk-console: luit failed (killed by SIGSEGV) before " +
                  demo_program() + " started; running it unconverted\r\n" +
                  expected_output_on_terminal() + std::string(pause_prompt));

    press_key_and_expect_a_clean_end(job);
}

// luit ended with status 0 while the command was still running, so the command's status never
// came back: that is no success either.
TEST(WithALuitThatEndsBeforeTheCommandReportsItsStatus, SaysSoFailsAndLeavesTheTerminalAsItWas)
{
    const std::string command = awkward_folder() + "writes a line and waits";
    write_script(command, "printf 'a line\\n'\nexec sleep 600");
    pty_job::options options = launcher_with_crashing_luit("ends-at-first-line");
    options.arguments = {command};
    pty_job job(options);

    const pty_job::event ended = job.next_event(patience);
    ASSERT_FALSE(ended.stopped);
    EXPECT_EQ(exit_status(ended.wait_status), 1);
    // This luit left the terminal raw, so its line feed came without a carriage return.
    EXPECT_EQ(job.read_rest(quiet), std::string(1, '\0') +
                                        "a line\nrun-as-gbk-console: luit ended before " + command +
                                        " reported its exit status\r\n");
    expect_terminal_as_before(job);
}

// Where luit is missing, the hint names the line that installs it on the system that `uname -s`
// names: Debian's package, or Homebrew's on a Mac (a stand-in uname says Darwin here).
struct without_luit_case
{
    const char* system;
    const char* uname; // the script that stands for uname, or nullptr for the machine's own
    const char* install_line;
};

class AtATerminalWithoutLuit : public testing::TestWithParam<without_luit_case>
{
};

TEST_P(AtATerminalWithoutLuit, RunsTheProgramDirectlyAfterAOneLineHint)
{
    // The launcher finds `locale` and `uname` here, and neither luit nor anything else from
    // /usr/bin.
    const std::string tools = awkward_folder();
    for (const char* tool : {"locale", "uname"}) {
        if (tool == std::string("uname") && GetParam().uname != nullptr) {
            write_script(tools + tool, GetParam().uname);
        } else if (symlink(("/usr/bin/" + std::string(tool)).c_str(), (tools + tool).c_str()) !=
                   0) {
            fail_with_errno(std::string("symlink ") + tool);
        }
    }
    pty_job::options options = launcher_at_terminal("C.UTF-8");
    options.path = pause_directory() + ":" + tools;
    pty_job job(options);

    EXPECT_EQ(job.read_until(pause_prompt, patience),
              "run-as-gbk-console: the Chinese lines need a GBK terminal or luit (" +
                  std::string(GetParam().install_line) + ")\r\n" + expected_output_on_terminal() +
                  std::string(pause_prompt));

    press_key_and_expect_a_clean_end(job);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, AtATerminalWithoutLuit,
    testing::Values(without_luit_case{"ThisLinux", nullptr, "sudo apt-get install luit"},
                    without_luit_case{"AMac", "[ \"$1\" = -s ] && echo Darwin",
                                      "brew install luit"}),
    [](const testing::TestParamInfo<without_luit_case>& each) { return each.param.system; });

TEST(AtATerminalRedirected, PassesTheBytesToTheFileUntouched)
{
    pty_job::options options = launcher_at_terminal("C.UTF-8");
    options.stdout_file = testing::TempDir() + "gbk-console-redirected.out";
    pty_job job(options);

    EXPECT_EQ(job.read_until(pause_prompt, patience), std::string(pause_prompt));
    press_key_and_expect_a_clean_end(job);

    std::ifstream file(options.stdout_file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), expected_output());
}

// Standard input from elsewhere (a script's </dev/null) leaves no key to read and no terminal to
// hand to luit: the program runs directly, its bytes untouched on the screen, and nothing waits.
TEST(AtATerminalWithInputFromElsewhere, RunsTheProgramDirectlyWithoutWaiting)
{
    pty_job::options options = launcher_at_terminal("C.UTF-8");
    options.arguments = {"-c", "exec \"$0\" \"$1\" </dev/null", gbk_console_launcher(),
                         demo_program()};
    options.program = "/bin/sh";
    pty_job job(options);

    expect_ended_with_status_zero(job.next_event(patience));
    EXPECT_EQ(job.read_rest(quiet), expected_output_on_terminal());
    expect_terminal_as_before(job);
}

TEST(WithoutATerminal, PassesTheProgramsBytesThroughUntouched)
{
    run_request request{gbk_console_launcher(), path_with_pause()};
    request.arguments = {demo_program()};
    request.environment = {"LC_ALL=C.UTF-8"};

    const run_result result = run_program(request);

    ASSERT_TRUE(result.finished) << "still waiting at the time limit";
    EXPECT_EQ(result.output, expected_output());
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(exit_status(result.wait_status), 0);
}

// Nothing to run is a mistake of the caller's: the usage on standard error, and status 2, before
// the launcher looks at the terminal or for luit.
TEST(WithoutACommand, ShowsTheUsageAndFailsWithStatusTwo)
{
    const run_result result = run_program({gbk_console_launcher(), path_with_pause()});

    ASSERT_TRUE(result.finished) << "still waiting at the time limit";
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "usage: run-as-gbk-console COMMAND [ARG...]\n");
    EXPECT_EQ(exit_status(result.wait_status), 2);
}

// The path of `file` with every link resolved, or `file` itself if it cannot be resolved.
std::string resolved(const std::string& file)
{
    char* path = realpath(file.c_str(), nullptr);
    if (path == nullptr) {
        return file;
    }
    std::string result(path);
    std::free(path);
    return result;
}

// CI runs the launcher's tests once with each luit, and says in ORDERED_SET_DEMO_LUIT_VERSION which
// one a run must find first on PATH: a run that quietly finds the other proves nothing new. A run
// that names none must find the luit that the configure step found, or none if it found none.
TEST(TheLuitOnPath, IsTheOneThisRunNames)
{
    run_request request{"/bin/sh", path_with_pause()};
    const char* named = std::getenv("ORDERED_SET_DEMO_LUIT_VERSION");
    if (named == nullptr) {
        request.arguments = {"-c", "command -v luit || true"};
        const run_result result = run_program(request);
        ASSERT_TRUE(result.finished);
        const std::string on_path = result.output.substr(0, result.output.find('\n'));
        EXPECT_EQ(resolved(on_path), resolved(CONFIGURED_LUIT))
            << "the luit first on PATH is not the one the configure step found (\""
            << CONFIGURED_LUIT << "\"): configure again, or name the luit meant for this run in "
            << "ORDERED_SET_DEMO_LUIT_VERSION";
        return;
    }
    request.arguments = {"-c", "luit -V 2>&1"};

    const run_result result = run_program(request);

    ASSERT_TRUE(result.finished);
    // "luit - 1.1.1", or "luit - 2.0-20221028": the name as called, then the version.
    const std::string first_line = result.output.substr(0, result.output.find('\n'));
    const std::size_t dash = first_line.rfind(" - ");
    ASSERT_NE(dash, std::string::npos) << result.output;
    EXPECT_EQ(first_line.substr(dash + 3), named);
}

// luit itself always ends with status 0; the launcher must not turn a failure into success.
class ExitStatus : public ::testing::TestWithParam<bool>
{
};

TEST_P(ExitStatus, IsTheCommandsEvenFromAFolderWithShellMetacharacters)
{
    const bool at_terminal = GetParam();
    const std::string command = awkward_folder() + "exit seven";
    write_script(command, "exit 7");

    int wait_status = 0;
    if (at_terminal) {
        pty_job::options options = launcher_at_terminal("C.UTF-8");
        options.arguments = {command};
        pty_job job(options);
        const pty_job::event ended = job.next_event(patience);
        ASSERT_FALSE(ended.stopped);
        wait_status = ended.wait_status;
    } else {
        run_request request{gbk_console_launcher(), path_with_pause()};
        request.arguments = {command};
        const run_result result = run_program(request);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.errors, "");
        wait_status = result.wait_status;
    }
    EXPECT_EQ(exit_status(wait_status), 7);
}

INSTANTIATE_TEST_SUITE_P(Through, ExitStatus, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& case_info) {
                             return case_info.param ? "luit" : "no_terminal";
                         });

} // namespace
