// Preloaded (LD_PRELOAD) into a program under test, it stops the program's time: every clock
// reads the same as at its first reading (unless the test moves it on, below), and every wait with
// a time limit waits for its event alone, as if the limit could never run out. Whatever the program
// then still does, it did without waiting for time to pass: a check of that needs no clock of its
// own, so neither a busy machine nor a fast one can change its outcome. Only the calls that the
// program makes to the C library are stopped; the kernel's own timers (a terminal's VTIME, say)
// still run.
//
// The test may move the clock on, never back: given MOVED_CLOCK_FILE, every reading is the first
// one plus the milliseconds that file holds (a decimal number, 0 while it is missing or empty), as
// the test last wrote it. A wait with a time limit still waits for its event alone; a program that
// reads the clock after the test moved it sees the time gone by, however little passed in fact.
#undef _FORTIFY_SOURCE // the C library's checked inline poll() would bypass this one

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

template <typename Function> Function next_definition(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool positive(const timespec* limit)
{
    return limit != nullptr && (limit->tv_sec > 0 || limit->tv_nsec > 0);
}

bool positive(const timeval* limit)
{
    return limit != nullptr && (limit->tv_sec > 0 || limit->tv_usec > 0);
}

// A sleep whose time never comes: only a signal whose handler returns ends it.
void sleep_until_a_signal()
{
    ::pause();
}

// How far the test has moved the clock on, in milliseconds. Read with plain system calls, each
// time: the test may have written the file since the last reading.
long long moved_on_milliseconds()
{
    static const char* const file = std::getenv("MOVED_CLOCK_FILE");
    if (file == nullptr) {
        return 0;
    }
    const int fd = open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    char text[32] = {};
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    return got > 0 ? std::strtoll(text, nullptr, 10) : 0;
}

timespec moved_on(timespec reading)
{
    const long long milliseconds = moved_on_milliseconds();
    reading.tv_sec += static_cast<time_t>(milliseconds / 1000);
    reading.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (reading.tv_nsec >= 1000000000L) {
        reading.tv_sec += 1;
        reading.tv_nsec -= 1000000000L;
    }
    return reading;
}

// The first reading of each clock, handed out ever after. The program under test has one thread.
constexpr int clocks = 16;
bool read_once[clocks] = {};
timespec first_reading[clocks] = {};

} // namespace

extern "C" {

int clock_gettime(clockid_t clock, timespec* now) noexcept
{
    static const auto real = next_definition<int (*)(clockid_t, timespec*)>("clock_gettime");
    if (clock < 0 || clock >= clocks) {
        return real(clock, now);
    }
    if (!read_once[clock]) {
        if (const int failed = real(clock, &first_reading[clock]); failed != 0) {
            return failed;
        }
        read_once[clock] = true;
    }
    *now = moved_on(first_reading[clock]);
    return 0;
}

int poll(pollfd* descriptors, nfds_t count, int timeout)
{
    static const auto real = next_definition<int (*)(pollfd*, nfds_t, int)>("poll");
    return real(descriptors, count, timeout > 0 ? -1 : timeout);
}

int ppoll(pollfd* descriptors, nfds_t count, const timespec* timeout, const sigset_t* mask)
{
    static const auto real =
        next_definition<int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*)>("ppoll");
    return real(descriptors, count, positive(timeout) ? nullptr : timeout, mask);
}

int select(int count, fd_set* reading, fd_set* writing, fd_set* failing, timeval* timeout)
{
    static const auto real =
        next_definition<int (*)(int, fd_set*, fd_set*, fd_set*, timeval*)>("select");
    return real(count, reading, writing, failing, positive(timeout) ? nullptr : timeout);
}

int pselect(int count, fd_set* reading, fd_set* writing, fd_set* failing, const timespec* timeout,
            const sigset_t* mask)
{
    static const auto real =
        next_definition<int (*)(int, fd_set*, fd_set*, fd_set*, const timespec*, const sigset_t*)>(
            "pselect");
    return real(count, reading, writing, failing, positive(timeout) ? nullptr : timeout, mask);
}

int nanosleep(const timespec* duration, timespec* left)
{
    if (!positive(duration)) {
        return 0;
    }
    sleep_until_a_signal();
    if (left != nullptr) {
        *left = *duration;
    }
    errno = EINTR;
    return -1;
}

int clock_nanosleep(clockid_t, int flags, const timespec* until, timespec* left)
{
    sleep_until_a_signal();
    if (left != nullptr && (flags & TIMER_ABSTIME) == 0) {
        *left = *until;
    }
    return EINTR;
}

int usleep(useconds_t duration)
{
    if (duration == 0) {
        return 0;
    }
    sleep_until_a_signal();
    errno = EINTR;
    return -1;
}

unsigned int sleep(unsigned int seconds)
{
    if (seconds > 0) {
        sleep_until_a_signal();
    }
    return seconds;
}

} // extern "C"
