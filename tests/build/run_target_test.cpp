#include <stdlib.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "expected_output.hpp"
#include "fail_with_errno.hpp"
#include "gbk.hpp"
#include "pty_job.hpp"
#include "run_program.hpp"
#include "terminal_expectations.hpp"

namespace {

// A first build of the program and its pause, on a machine shared with other builds.
constexpr std::chrono::minutes build_patience{5};

// A build tree of the test's own, gone again once the test ends.
class fresh_build_tree
{
public:
    fresh_build_tree() : name_(testing::TempDir() + "run-target-XXXXXX")
    {
        if (mkdtemp(name_.data()) == nullptr) {
            fail_with_errno("mkdtemp");
        }
    }
    fresh_build_tree(const fresh_build_tree&) = delete;
    fresh_build_tree& operator=(const fresh_build_tree&) = delete;
    ~fresh_build_tree()
    {
        std::error_code ignored;
        std::filesystem::remove_all(name_, ignored);
    }

    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// The README's run command on a fresh clone: the release preset's tree with nothing built yet, then
// the run target alone, at a UTF-8 terminal. It must build pause before it runs the program, and
// run the program on the terminal, where pause waits and luit shows the Chinese lines. The PATH is
// the tests' own, which holds no pause but one this build makes.
TEST(RunTarget, OnAFreshTreeBuildsPauseAndRunsTheProgramAtTheTerminal)
{
    const char* path = std::getenv("PATH");
    const fresh_build_tree tree;
    run_request configure{CMAKE_COMMAND, path != nullptr ? path : "/usr/bin:/bin"};
    configure.arguments = {"-S", PROJECT_SOURCE_DIR, "-B", tree.name(), "--preset", "release"};
    configure.limit = build_patience;
    const run_result configured = run_program(configure);
    ASSERT_TRUE(configured.finished);
    ASSERT_EQ(exit_status(configured.wait_status), 0) << configured.output << configured.errors;

    pty_job::options options;
    options.program = CMAKE_COMMAND;
    options.arguments = {"--build", tree.name(), "--target", "run"};
    options.path = configure.path;
    options.environment = {"LC_ALL=C.UTF-8"};
    options.settings = distinctive_settings();
    pty_job job(options);

    const std::string shown = job.read_until(pause_prompt, build_patience);
    const std::string program_shows =
        utf8_from_gbk(expected_output_on_terminal()) + std::string(pause_prompt);
    ASSERT_GE(shown.size(), program_shows.size()) << shown;
    EXPECT_EQ(shown.substr(shown.size() - program_shows.size()), program_shows);

    // Right before the program's lines, the step's own short line ("[10/11] Running
    // ordered-set-demo"), not the command line that the build tool shows of a step without a
    // comment. On a terminal the build tool may end its line by clearing the rest of it.
    std::string build_lines = shown.substr(0, shown.size() - program_shows.size());
    for (std::size_t clear; (clear = build_lines.find("\x1B[K")) != std::string::npos;) {
        build_lines.erase(clear, 3);
    }
    const std::string own_line = " Running ordered-set-demo\r\n";
    ASSERT_GE(build_lines.size(), own_line.size()) << build_lines;
    EXPECT_EQ(build_lines.substr(build_lines.size() - own_line.size()), own_line);

    job.type("x");
    expect_ended_with_status_zero(job.next_event(patience));
    EXPECT_EQ(job.read_rest(quiet), pause_line_end);
    expect_terminal_as_before(job);
}

} // namespace
