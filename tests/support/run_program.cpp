#include "run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "argument_vector.hpp"
#include "child_environment.hpp"
#include "close_on_exec.hpp"
#include "fail_with_errno.hpp"

namespace {

struct descriptor
{
    int fd = -1;
    descriptor() = default;
    explicit descriptor(int value) : fd(value) {}
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    ~descriptor() { reset(); }
    void reset()
    {
        if (fd >= 0) {
            close(fd);
        }
        fd = -1;
    }
};

void make_pipe(descriptor& read_end, descriptor& write_end)
{
    int ends[2];
    if (!pipe_closed_on_exec(ends)) {
        fail_with_errno("pipe");
    }
    read_end.fd = ends[0];
    write_end.fd = ends[1];
}

// Takes what is queued on a datagram socket, a datagram a read, without waiting for more.
void take_queued(int fd, run_result& result)
{
    pollfd entry{fd, POLLIN, 0};
    while (poll(&entry, 1, 0) > 0) {
        char buffer[65536];
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0) {
            return;
        }
        const std::string datagram(buffer, static_cast<std::size_t>(count));
        result.writes.push_back(datagram);
        result.output += datagram;
    }
}

// Reads both streams until both end or the deadline passes. False on the deadline. A datagram
// socket never ends, so with `output_is_datagrams` standard output is over once standard error
// is: the program and all that shared its standard error have ended, and what they wrote was
// queued before that.
bool collect(int out_fd, int err_fd, bool output_is_datagrams, run_result& result,
             std::chrono::steady_clock::time_point deadline)
{
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        const int ready = poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            fail_with_errno("poll");
        }
        for (pollfd& entry : fds) {
            if (entry.fd < 0 || entry.revents == 0) {
                continue;
            }
            char buffer[65536];
            const ssize_t count = read(entry.fd, buffer, sizeof buffer);
            if (count <= 0) {
                entry.fd = -1; // end of stream (or a read error, which ends it just the same)
                if (&entry == &fds[1] && output_is_datagrams && fds[0].fd >= 0) {
                    take_queued(fds[0].fd, result);
                    fds[0].fd = -1;
                }
                continue;
            }
            const std::string chunk(buffer, static_cast<std::size_t>(count));
            if (&entry == &fds[0]) {
                result.writes.push_back(chunk);
                result.output += chunk;
            } else {
                result.errors += chunk;
            }
        }
    }
    return true;
}

// A program inherits the limits and the ignored signals of the process that starts it. This
// process takes on those of the request for the time of the start only.
class inherited_settings
{
public:
    explicit inherited_settings(const run_request& request)
    {
        for (const int signo : request.ignored_signals) {
            struct sigaction ignore = {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            saved_actions_.push_back({signo, {}});
            sigaction(signo, &ignore, &saved_actions_.back().action);
        }
        if (request.file_size_limit) {
            getrlimit(RLIMIT_FSIZE, &saved_limit_);
            rlimit limit = saved_limit_;
            limit.rlim_cur = *request.file_size_limit;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                fail_with_errno("setrlimit");
            }
            limited_ = true;
        }
    }
    inherited_settings(const inherited_settings&) = delete;
    inherited_settings& operator=(const inherited_settings&) = delete;
    ~inherited_settings()
    {
        if (limited_) {
            setrlimit(RLIMIT_FSIZE, &saved_limit_);
        }
        for (const saved_action& saved : saved_actions_) {
            sigaction(saved.signo, &saved.action, nullptr);
        }
    }

private:
    struct saved_action
    {
        int signo;
        struct sigaction action;
    };
    std::vector<saved_action> saved_actions_;
    rlimit saved_limit_{};
    bool limited_ = false;
};

std::string read_from_start(int fd)
{
    std::string contents;
    char buffer[65536];
    ssize_t count = 0;
    while ((count = pread(fd, buffer, sizeof buffer, static_cast<off_t>(contents.size()))) > 0) {
        contents.append(buffer, static_cast<std::size_t>(count));
    }
    return contents;
}

} // namespace

run_result run_program(const run_request& request)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);

    descriptor input_read, input_write;
    switch (request.input) {
    case input_kind::dev_null:
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        break;
    case input_kind::closed:
        posix_spawn_file_actions_addclose(&actions, 0);
        break;
    case input_kind::idle_pipe:
        make_pipe(input_read, input_write);
        posix_spawn_file_actions_adddup2(&actions, input_read.fd, 0);
        break;
    }

    descriptor output_read, output_write, output_file;
    switch (request.output) {
    case output_kind::pipe:
        make_pipe(output_read, output_write);
        posix_spawn_file_actions_adddup2(&actions, output_write.fd, 1);
        break;
    case output_kind::datagrams: {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_DGRAM, 0, ends) != 0) {
            fail_with_errno("socketpair");
        }
        output_read.fd = ends[0];
        output_write.fd = ends[1];
        close_on_exec(ends[0]);
        close_on_exec(ends[1]);
        posix_spawn_file_actions_adddup2(&actions, output_write.fd, 1);
        break;
    }
    case output_kind::file: {
        char name[] = "/tmp/run-program-output-XXXXXX";
        output_file.fd = mkstemp(name);
        if (output_file.fd < 0) {
            fail_with_errno("mkstemp");
        }
        unlink(name);
        close_on_exec(output_file.fd);
        posix_spawn_file_actions_adddup2(&actions, output_file.fd, 1);
        break;
    }
    case output_kind::widowed_pipe:
        make_pipe(output_read, output_write);
        output_read.reset();
        posix_spawn_file_actions_adddup2(&actions, output_write.fd, 1);
        break;
    case output_kind::dev_full:
#if ORDERED_SET_DEMO_POSIX_ONLY
        // A Mac has no /dev/full: a case that asks for it here would fail there alone.
        throw std::logic_error("/dev/full is Linux's, and this build of the tests is POSIX's");
#else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
        break;
#endif
    case output_kind::closed:
        posix_spawn_file_actions_addclose(&actions, 1);
        break;
    }

    descriptor errors_read, errors_write;
    make_pipe(errors_read, errors_write);
    posix_spawn_file_actions_adddup2(&actions, errors_write.fd, 2);

    child_environment environment(request.path, request.environment);
    argument_vector command(request.program, request.arguments);

    // Whatever this process does with them, SIGPIPE and SIGXFSZ start at their defaults unless the
    // request ignores them: they decide how a failed write ends.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signo : {SIGPIPE, SIGXFSZ}) {
        sigaddset(&defaults, signo);
    }
    for (const int signo : request.ignored_signals) {
        sigdelset(&defaults, signo);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int spawned = 0;
    {
        const inherited_settings inherited(request);
        spawned = posix_spawn(&pid, command.program(), &actions, &attributes, command.argv(),
                              environment.envp());
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        errno = spawned;
        fail_with_errno("posix_spawn " + request.program);
    }
    input_read.reset();
    output_write.reset();
    errors_write.reset();

    run_result result;
    const auto deadline = std::chrono::steady_clock::now() + request.limit;
    result.finished = collect(output_read.fd, errors_read.fd,
                              request.output == output_kind::datagrams, result, deadline);
    if (!result.finished) {
        kill(pid, SIGKILL);
    }
    while (waitpid(pid, &result.wait_status, 0) < 0 && errno == EINTR) {
    }
    if (output_file.fd >= 0) {
        result.output = read_from_start(output_file.fd);
    }
    return result;
}

int exit_status(int wait_status)
{
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}
