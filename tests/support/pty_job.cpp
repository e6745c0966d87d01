#include "pty_job.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "argument_vector.hpp"
#include "child_environment.hpp"
#include "close_on_exec.hpp"
#include "fail_with_errno.hpp"
#include "write_exactly.hpp"

namespace {

// Bytes the shell sends to the test about its job, and the one command the test sends back.
constexpr char job_stopped = 'S';
constexpr char job_ended = 'E';
constexpr char continue_job = 'C';

// A new pseudo-terminal, both sides open and closed on exec, by POSIX's own calls (openpty(3) is
// in <pty.h> on Linux and in <util.h> on macOS). Given `settings`, the terminal starts with them.
void open_terminal(int& master, int& slave, const termios* settings)
{
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        fail_with_errno("posix_openpt");
    }
    const char* name = grantpt(master) == 0 && unlockpt(master) == 0 ? ptsname(master) : nullptr;
    slave = name != nullptr ? open(name, O_RDWR | O_NOCTTY) : -1;
    if (slave < 0) {
        const int reason = errno;
        close(master);
        errno = reason;
        fail_with_errno("the other side of a pseudo-terminal");
    }
    close_on_exec(master);
    close_on_exec(slave);
    const winsize size{24, 80, 0, 0};
    if ((settings != nullptr && tcsetattr(slave, TCSAFLUSH, settings) != 0) ||
        ioctl(slave, TIOCSWINSZ, &size) != 0) {
        fail_with_errno("setting up the pseudo-terminal");
    }
}

// The child's part of what login_tty(3) does, which POSIX lacks: a session of its own, `terminal`
// its controlling terminal and its standard input, output and error.
bool take_terminal(int terminal)
{
    if (setsid() < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) {
        return false;
    }
    for (int fd = 0; fd <= 2; ++fd) {
        if (dup2(terminal, fd) < 0) {
            return false;
        }
    }
    if (terminal > 2) {
        close(terminal);
    }
    return true;
}

// The processor time that the children this process has waited for used, to the microsecond.
std::int64_t children_processor_time()
{
    rusage used{};
    getrusage(RUSAGE_CHILDREN, &used);
    return (static_cast<std::int64_t>(used.ru_utime.tv_sec) + used.ru_stime.tv_sec) * 1000000 +
           used.ru_utime.tv_usec + used.ru_stime.tv_usec;
}

// Lets `period` pass (std::this_thread's sleep would need more than POSIX on glibc).
void sleep_for(std::chrono::milliseconds period)
{
    timespec left{static_cast<time_t>(period.count() / 1000),
                  static_cast<long>(period.count() % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

bool read_exactly(int fd, void* data, std::size_t size)
{
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t count = read(fd, bytes, size);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

// Whether `fd` has something to read before `limit`. Given `events` as well, false as soon as the
// job stops or ends with nothing left on `fd`: what a job wrote before it ended is on the terminal
// before the news.
bool wait_readable(int fd, std::chrono::milliseconds limit, int events = -1)
{
    pollfd entries[] = {{fd, POLLIN, 0}, {events, POLLIN, 0}}; // poll passes over a negative fd
    for (;;) {
        const int ready = poll(entries, 2, static_cast<int>(limit.count()));
        if (ready >= 0) {
            return events < 0 ? ready > 0 : (entries[0].revents & POLLIN) != 0;
        }
        if (errno != EINTR) {
            fail_with_errno("poll");
        }
    }
}

// The session leader of the terminal, after fork(): starts the job in a group of its own in the
// foreground, and reports each stop and the end over `events`.
[[noreturn]] void run_shell(const pty_job::options& job, char* const argv[], char* const envp[],
                            int events, int commands)
{
    signal(SIGTTOU, SIG_IGN); // to hand the terminal around from the background
    signal(SIGHUP, SIG_IGN);  // to report the end even after a hangup
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core); // Ctrl-\ would leave a core file in the test's folder

    const pid_t job_pid = fork();
    if (job_pid == 0) {
        setpgid(0, 0);
        tcsetpgrp(STDIN_FILENO, getpid());
        signal(SIGTTOU, SIG_DFL);
        signal(SIGHUP, job.ignore_hangup ? SIG_IGN : SIG_DFL);
        if (!job.stdout_file.empty()) {
            const int fd = open(job.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, STDOUT_FILENO);
            close(fd);
        } else if (job.stdout_closed) {
            close(STDOUT_FILENO);
        }
        execve(argv[0], argv, envp);
        _exit(127);
    }
    setpgid(job_pid, job_pid);
    tcsetpgrp(STDIN_FILENO, job_pid);
    write_exactly(events, &job_pid, sizeof job_pid);

    for (;;) {
        int status = 0;
        if (waitpid(job_pid, &status, WUNTRACED) < 0) {
            if (errno == EINTR) {
                continue;
            }
            _exit(1);
        }
        if (WIFSTOPPED(status)) {
            tcsetpgrp(STDIN_FILENO, getpgrp()); // the shell takes the terminal back
            const std::int64_t used = children_processor_time();
            write_exactly(events, &job_stopped, 1);
            write_exactly(events, &status, sizeof status);
            write_exactly(events, &used, sizeof used);
            char command = 0;
            if (!read_exactly(commands, &command, 1)) {
                _exit(1);
            }
            tcsetpgrp(STDIN_FILENO, job_pid);
            kill(-job_pid, SIGCONT);
            continue;
        }
        const std::int64_t used = children_processor_time();
        write_exactly(events, &job_ended, 1);
        write_exactly(events, &status, sizeof status);
        write_exactly(events, &used, sizeof used);
        _exit(0);
    }
}

} // namespace

pty_job::pty_job(const options& job)
{
    open_terminal(master_, slave_, &job.settings);
    initial_ = settings();
    if (job.nonblocking) {
        fcntl(slave_, F_SETFL, fcntl(slave_, F_GETFL) | O_NONBLOCK);
    }
    type(job.typed_ahead);

    int event_pipe[2];
    int command_pipe[2];
    if (!pipe_closed_on_exec(event_pipe) || !pipe_closed_on_exec(command_pipe)) {
        fail_with_errno("pipe");
    }

    // Everything the child needs is made before fork(): after it, only plain system calls.
    // The terminal is one that knows control sequences, whatever the test itself runs under (CI's
    // TERM may be dumb or unset), unless the job names another.
    std::vector<std::string> settings = job.environment;
    if (std::none_of(settings.begin(), settings.end(),
                     [](const std::string& s) { return s.rfind("TERM=", 0) == 0; })) {
        settings.push_back("TERM=xterm");
    }
    child_environment environment(job.path, settings);
    argument_vector command(job.program, job.arguments);

    shell_ = fork();
    if (shell_ < 0) {
        fail_with_errno("fork");
    }
    if (shell_ == 0) {
        // Only the test may hold the master side, or closing it would hang nothing up.
        close(master_);
        close(event_pipe[0]);
        close(command_pipe[1]);
        if (!take_terminal(slave_)) {
            _exit(126);
        }
        run_shell(job, command.argv(), environment.envp(), event_pipe[1], command_pipe[0]);
    }
    close(event_pipe[1]);
    close(command_pipe[0]);
    events_ = event_pipe[0];
    commands_ = command_pipe[1];
    if (!wait_readable(events_, std::chrono::seconds(10)) ||
        !read_exactly(events_, &job_, sizeof job_)) {
        throw std::runtime_error("the job did not start");
    }
}

pty_job::~pty_job()
{
    if (job_ > 0) {
        kill(-job_, SIGKILL);
    }
    if (shell_ > 0) {
        kill(shell_, SIGKILL);
        waitpid(shell_, nullptr, 0);
    }
    for (const int fd : {master_, slave_, events_, commands_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

std::string pty_job::read_until(std::string_view marker, std::chrono::milliseconds limit)
{
    std::string shown;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (shown.find(marker) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !wait_readable(master_, left, events_)) {
            throw std::runtime_error("waited in vain for \"" + std::string(marker) +
                                     "\"; the terminal showed: \"" + shown + "\"");
        }
        char buffer[4096];
        const ssize_t count = read(master_, buffer, sizeof buffer);
        if (count <= 0) {
            fail_with_errno("read from the terminal");
        }
        shown.append(buffer, static_cast<std::size_t>(count));
    }
    return shown;
}

std::string pty_job::read_rest(std::chrono::milliseconds quiet)
{
    std::string shown;
    while (wait_readable(master_, quiet)) {
        char buffer[4096];
        const ssize_t count = read(master_, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        shown.append(buffer, static_cast<std::size_t>(count));
    }
    return shown;
}

void pty_job::type(std::string_view keys)
{
    // All the bytes of one key in one write, as a terminal sends them.
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
        fail_with_errno("write to the terminal");
    }
}

void pty_job::hang_up()
{
    close(master_);
    master_ = -1;
}

termios pty_job::settings() const
{
    termios current;
    std::memset(&current, 0, sizeof current);
    if (tcgetattr(slave_, &current) != 0) {
        fail_with_errno("tcgetattr");
    }
    return current;
}

int pty_job::unread_input() const
{
    int count = 0;
    if (ioctl(slave_, FIONREAD, &count) != 0) {
        fail_with_errno("FIONREAD");
    }
    return count;
}

void pty_job::await_read(std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (unread_input() > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("what was typed was never read");
        }
        sleep_for(std::chrono::milliseconds(1));
    }
}

void pty_job::type_byte_by_byte(std::string_view keys, std::chrono::milliseconds limit)
{
    for (const char byte : keys) {
        type(std::string_view(&byte, 1));
        await_read(limit);
    }
}

bool pty_job::nonblocking() const
{
    // The job's standard descriptors are duplicates of this one: one opening, one set of flags.
    const int flags = fcntl(slave_, F_GETFL);
    if (flags < 0) {
        fail_with_errno("F_GETFL");
    }
    return (flags & O_NONBLOCK) != 0;
}

pty_job::event pty_job::next_event(std::chrono::milliseconds limit)
{
    char kind = 0;
    event what;
    std::int64_t used = 0;
    if (!wait_readable(events_, limit) || !read_exactly(events_, &kind, 1) ||
        !read_exactly(events_, &what.wait_status, sizeof what.wait_status) ||
        !read_exactly(events_, &used, sizeof used)) {
        throw std::runtime_error("the job neither stopped nor ended in time");
    }
    what.stopped = kind == job_stopped;
    what.processor_time = std::chrono::microseconds(used);
    return what;
}

void pty_job::resume()
{
    write_exactly(commands_, &continue_job, 1);
}

bool same_settings(const termios& a, const termios& b)
{
#ifdef __APPLE__
    // macOS's kernel marks input for retyping (PENDIN) when a change that takes effect at once
    // turns canonical input back on, as pause's way out by a signal does; the next read clears
    // it. It is the kernel's note to itself, not a setting that anyone changed.
    termios left = a;
    termios right = b;
    left.c_lflag &= ~static_cast<tcflag_t>(PENDIN);
    right.c_lflag &= ~static_cast<tcflag_t>(PENDIN);
    return std::memcmp(&left, &right, sizeof left) == 0;
#else
    return std::memcmp(&a, &b, sizeof a) == 0;
#endif
}

termios distinctive_settings()
{
    int master = -1;
    int slave = -1;
    open_terminal(master, slave, nullptr);
    termios settings{};
    tcgetattr(slave, &settings);
    close(slave);
    close(master);
    settings.c_cc[VMIN] = 3;
    settings.c_cc[VTIME] = 7;
    return settings;
}
