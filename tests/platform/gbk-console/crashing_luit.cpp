// Stands in for a luit that fails, in one of four ways, one build each (LUIT_KIND), so that every
// way out of the launcher can be seen. A luit that crashes does as luit does: it switches the
// terminal on its standard input to raw mode and makes that descriptor non-blocking; then it dies
// by SIGSEGV and leaves both so.
//
// - at-start: crashes before it runs anything, as the luit of x11-utils does on GBK without its
//   encoding tables.
// - after-command: runs its command first on a terminal of its own, as luit does, switching the
//   terminal on its standard input to raw mode and passing keys and output through unconverted;
//   it crashes once the command has ended if a line feed was among the output: it passes for a
//   working luit until it has a whole line to show. (Through a pipe instead, the command's lines
//   could reach the screen after the prompt that pause writes straight to its terminal.)
// - after-first-run: works for the first command it is given and crashes before starting any
//   later one. The file named in CRASHING_LUIT_RUNS remembers that first run.
// - ends-at-first-line: switches the terminal to raw mode and runs its command in a process group
//   of its own; at the first line feed the command writes it hangs that group up and ends with
//   status 0 at once, the terminal still raw. A command that writes none runs to its end, and the
//   terminal gets its settings back.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "write_exactly.hpp"

namespace {

void switch_to_raw_mode()
{
    termios raw{};
    if (tcgetattr(STDIN_FILENO, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
}

[[noreturn]] void crash()
{
    switch_to_raw_mode();
    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    // The default action, not a sanitizer's report: whoever waits sees the signal.
    signal(SIGSEGV, SIG_DFL);
    raise(SIGSEGV);
    _exit(1);
}

enum class at_line_feed
{
    go_on,
    hang_up, // the command's whole process group, and stop copying
};

// Runs `command` with its standard output and error to us, copies both to our standard output,
// and tells whether they held a line feed.
bool run_and_copy(char** command, at_line_feed action)
{
    int ends[2];
    if (pipe(ends) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        if (action == at_line_feed::hang_up) {
            setpgid(0, 0);
        }
        dup2(ends[1], STDOUT_FILENO);
        dup2(ends[1], STDERR_FILENO);
        close(ends[0]);
        close(ends[1]);
        execvp(command[0], command);
        _exit(127);
    }
    if (action == at_line_feed::hang_up) {
        // Here too, so that the group exists whichever of the two runs first.
        setpgid(child, child);
    }
    close(ends[1]);
    bool line_feed = false;
    char buffer[4096];
    while (!(line_feed && action == at_line_feed::hang_up)) {
        const ssize_t count = read(ends[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        const auto size = static_cast<std::size_t>(count);
        line_feed = line_feed || std::memchr(buffer, '\n', size) != nullptr;
        write_exactly(STDOUT_FILENO, buffer, size);
    }
    if (line_feed && action == at_line_feed::hang_up) {
        kill(-child, SIGHUP);
    }
    close(ends[0]);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return line_feed;
}

// Runs `command` on a new terminal, in a session of its own, and passes what is typed at our
// standard input to it and what it shows to our standard output, until it has ended. Tells
// whether a line feed was among what it showed.
bool run_on_own_terminal(char** command)
{
    const int main_side = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (main_side < 0 || grantpt(main_side) != 0 || unlockpt(main_side) != 0) {
        return false;
    }
    const char* name = ptsname(main_side);
    if (name == nullptr) {
        return false;
    }
    winsize size{};
    const bool sized = ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0;
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        const int terminal = open(name, O_RDWR); // becomes the session's controlling terminal
        if (terminal < 0) {
            _exit(126);
        }
        if (sized) {
            ioctl(terminal, TIOCSWINSZ, &size);
        }
        dup2(terminal, STDIN_FILENO);
        dup2(terminal, STDOUT_FILENO);
        dup2(terminal, STDERR_FILENO);
        if (terminal > STDERR_FILENO) {
            close(terminal);
        }
        execvp(command[0], command);
        _exit(127);
    }
    bool line_feed = false;
    bool typing = true;
    char buffer[4096];
    for (;;) {
        pollfd watched[2] = {{main_side, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(watched, typing ? 2 : 1, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (typing && (watched[1].revents & POLLNVAL) != 0) {
            typing = false; // no standard input: nothing to pass on
        } else if (typing && (watched[1].revents & (POLLIN | POLLHUP)) != 0) {
            const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
            if (count > 0) {
                write_exactly(main_side, buffer, static_cast<std::size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                typing = false;
            }
        }
        if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            const ssize_t count = read(main_side, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                break; // EIO: everything that had the terminal open has closed it
            }
            const auto shown = static_cast<std::size_t>(count);
            line_feed = line_feed || std::memchr(buffer, '\n', shown) != nullptr;
            write_exactly(STDOUT_FILENO, buffer, shown);
        }
    }
    close(main_side);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return line_feed;
}

// Calls `run` with the terminal on standard input switched to raw mode, as luit does, and gives
// the terminal its settings back if `run` tells that no line feed was shown; else leaves it raw.
template <typename Run> bool in_raw_mode(Run run)
{
    termios settings{};
    const bool at_terminal = tcgetattr(STDIN_FILENO, &settings) == 0;
    switch_to_raw_mode();
    const bool line_feed = run();
    if (!line_feed && at_terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    }
    return line_feed;
}

// True the first time it is asked for the file `runs`, which it creates; false ever after, and
// when no file is named.
bool first_run(const char* runs)
{
    if (runs == nullptr) {
        return false;
    }
    const int fd = open(runs, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

} // namespace

int main(int, char** argv)
{
    char** command = argv + 1;
    while (*command != nullptr && std::strcmp(*command, "--") != 0) {
        ++command;
    }
    if (*command == nullptr || *++command == nullptr) {
        return 2;
    }
    const std::string_view kind = LUIT_KIND;
    if (kind == "after-command" &&
        !in_raw_mode([command] { return run_on_own_terminal(command); })) {
        return 0;
    }
    if (kind == "after-first-run" && first_run(std::getenv("CRASHING_LUIT_RUNS"))) {
        run_and_copy(command, at_line_feed::go_on);
        return 0;
    }
    if (kind == "ends-at-first-line") {
        in_raw_mode([command] { return run_and_copy(command, at_line_feed::hang_up); });
        return 0;
    }
    crash();
}
