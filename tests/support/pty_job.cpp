#include "pty_job.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "argument_vector.hpp"
#include "child_environment.hpp"
#include "fail_with_errno.hpp"
#include "write_exactly.hpp"

namespace {

// Bytes the shell sends to the test about its job, and the one command the test sends back.
constexpr char job_stopped = 'S';
constexpr char job_ended = 'E';
constexpr char continue_job = 'C';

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
            write_exactly(events, &job_stopped, 1);
            write_exactly(events, &status, sizeof status);
            char command = 0;
            if (!read_exactly(commands, &command, 1)) {
                _exit(1);
            }
            tcsetpgrp(STDIN_FILENO, job_pid);
            kill(-job_pid, SIGCONT);
            continue;
        }
        write_exactly(events, &job_ended, 1);
        write_exactly(events, &status, sizeof status);
        _exit(0);
    }
}

// Fields of /proc/PID/stat after the command name: state, ppid, pgrp, ...
struct process_stat
{
    std::string name;
    char state = 0;
    pid_t parent = 0;
    pid_t group = 0;
};

bool read_stat(pid_t pid, process_stat& stat)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) {
        return false;
    }
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) {
        return false;
    }
    stat.name = line.substr(open + 1, close - open - 1);
    int parent = 0;
    int process_group = 0;
    if (std::sscanf(line.c_str() + close + 2, "%c %d %d", &stat.state, &parent, &process_group) !=
        3) {
        return false;
    }
    stat.parent = parent;
    stat.group = process_group;
    return true;
}

// Whether process `pid` descends from `ancestor`, however many processes lie between.
bool descends_from(pid_t pid, pid_t ancestor)
{
    process_stat stat;
    while (pid > 1 && read_stat(pid, stat)) {
        if (stat.parent == ancestor) {
            return true;
        }
        pid = stat.parent;
    }
    return false;
}

// The first process that `wanted` accepts, looked for until `limit` is over.
template <typename Wanted> pid_t find_process(Wanted wanted, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        if (DIR* processes = opendir("/proc")) {
            while (const dirent* entry = readdir(processes)) {
                const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
                process_stat stat;
                if (pid > 0 && read_stat(pid, stat) && wanted(pid, stat)) {
                    closedir(processes);
                    return pid;
                }
            }
            closedir(processes);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return -1;
}

} // namespace

pty_job::pty_job(const options& job)
{
    termios requested = job.settings;
    winsize size{24, 80, 0, 0};
    if (openpty(&master_, &slave_, nullptr, &requested, &size) != 0) {
        fail_with_errno("openpty");
    }
    initial_ = settings();
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    if (job.nonblocking) {
        fcntl(slave_, F_SETFL, fcntl(slave_, F_GETFL) | O_NONBLOCK);
    }
    type(job.typed_ahead);

    int event_pipe[2];
    int command_pipe[2];
    if (pipe2(event_pipe, O_CLOEXEC) != 0 || pipe2(command_pipe, O_CLOEXEC) != 0) {
        fail_with_errno("pipe2");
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
        if (login_tty(slave_) != 0) {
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
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
    if (!wait_readable(events_, limit) || !read_exactly(events_, &kind, 1) ||
        !read_exactly(events_, &what.wait_status, sizeof what.wait_status)) {
        throw std::runtime_error("the job neither stopped nor ended in time");
    }
    what.stopped = kind == job_stopped;
    return what;
}

void pty_job::resume()
{
    write_exactly(commands_, &continue_job, 1);
}

pid_t pty_job::find_in_job(const std::string& name, std::chrono::milliseconds limit) const
{
    const pid_t found = find_process(
        [&](pid_t, const process_stat& stat) { return stat.name == name && stat.group == job_; },
        limit);
    if (found < 0) {
        throw std::runtime_error("no process " + name + " in the job");
    }
    return found;
}

pid_t pty_job::find_below_job(const std::string& name, std::chrono::milliseconds limit) const
{
    const pid_t found = find_process(
        [&](pid_t pid, const process_stat& stat) {
            return stat.name == name && (pid == job_ || descends_from(pid, job_));
        },
        limit);
    if (found < 0) {
        throw std::runtime_error("no process " + name + " started by the job");
    }
    return found;
}

void pty_job::await_stopped(pid_t pid, std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    process_stat stat;
    while (!read_stat(pid, stat) || stat.state != 'T') {
        if (std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error("process " + std::to_string(pid) + " did not stop");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool same_settings(const termios& a, const termios& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

termios distinctive_settings()
{
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        fail_with_errno("openpty");
    }
    termios settings{};
    tcgetattr(slave, &settings);
    close(slave);
    close(master);
    settings.c_cc[VMIN] = 3;
    settings.c_cc[VTIME] = 7;
    return settings;
}
