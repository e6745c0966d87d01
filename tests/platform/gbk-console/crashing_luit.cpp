// Stands in for a luit that crashes. As luit does, it switches the terminal on its standard input
// to raw mode and makes that descriptor non-blocking; then it dies by SIGSEGV and leaves both so.
//
// Built twice. One crashes before it runs anything, as the luit of x11-utils does on GBK without
// its encoding tables. The other runs its command first, copying what the command writes without
// converting it, and crashes once the command has ended if a line feed was among it: it passes for
// a working luit until it has a whole line to show.

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "write_exactly.hpp"

namespace {

[[noreturn]] void crash()
{
    termios raw{};
    if (tcgetattr(STDIN_FILENO, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    // The default action, not a sanitizer's report: whoever waits sees the signal.
    signal(SIGSEGV, SIG_DFL);
    raise(SIGSEGV);
    _exit(1);
}

// Runs `command` with its standard output and error to us, copies both to our standard output,
// and tells whether they held a line feed.
bool run_and_copy(char** command)
{
    int ends[2];
    if (pipe(ends) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], STDOUT_FILENO);
        dup2(ends[1], STDERR_FILENO);
        close(ends[0]);
        close(ends[1]);
        execvp(command[0], command);
        _exit(127);
    }
    close(ends[1]);
    bool line_feed = false;
    char buffer[4096];
    for (;;) {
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
    close(ends[0]);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return line_feed;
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
    if (CRASH_AFTER_COMMAND && !run_and_copy(command)) {
        return 0;
    }
    crash();
}
