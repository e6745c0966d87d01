#include "read_key.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>

#include "key_end.hpp"

namespace {

using clock_type = std::chrono::steady_clock;

// How long after a key's first byte the rest of an escape sequence, or the tail of a paste, may
// still come. A terminal sends a key's bytes at once, but luit may pass an arrow key's ESC on
// before its "[A", and a paste a byte at a time; anything later is a key of its own. Short enough
// that nobody notices the wait after the Escape key alone.
constexpr std::chrono::milliseconds rest_of_key{100};

// What may come with a key and still be that key: the rest of one character, of up to four bytes
// in UTF-8 and GB18030. More than that is a paste.
constexpr std::size_t rest_of_character = 3;

enum class outcome
{
    bytes,   // some came
    nothing, // none yet (a signal, or an opening left non-blocking)
    hung_up, // end of input, or EIO: Linux's answer once the terminal has hung up
};

// Reads what there is, up to `size` bytes; no caller needs to know how many came.
outcome read_some(int fd, unsigned char* buffer, std::size_t size)
{
    const ssize_t got = read(fd, buffer, size);
    if (got > 0) {
        return outcome::bytes;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
        return outcome::nothing;
    }
    return outcome::hung_up;
}

// Whether `fd` has something to read (or has hung up) before `deadline`; with no deadline, waits
// as long as it takes.
bool wait_readable(int fd, const clock_type::time_point* deadline)
{
    for (;;) {
        int timeout = -1;
        if (deadline != nullptr) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - clock_type::now());
            timeout = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        pollfd input{fd, POLLIN, 0};
        const int ready = poll(&input, 1, timeout);
        if (ready > 0) {
            return true;
        }
        if (ready == 0) {
            return false;
        }
        if (errno != EINTR) {
            return true; // the read that follows tells what went wrong
        }
    }
}

std::size_t queued(int fd)
{
    int count = 0;
    return ioctl(fd, FIONREAD, &count) == 0 && count > 0 ? static_cast<std::size_t>(count) : 0;
}

} // namespace

void read_key(int fd)
{
    // One byte at a time: what is not read stays queued for leave_key_mode() to drop.
    unsigned char byte = 0;
    // A terminal opening left non-blocking (a crashed program that shared it does that) must still
    // wait for the key, not fail at once.
    for (outcome got = outcome::nothing; got != outcome::bytes;) {
        got = read_some(fd, &byte, 1);
        if (got == outcome::hung_up) {
            return; // the person has gone
        }
        if (got == outcome::nothing) {
            wait_readable(fd, nullptr);
        }
    }
    const clock_type::time_point deadline = clock_type::now() + rest_of_key;

    // Only a key that starts with ESC can have more to come; a plain key is complete at once.
    key_end key;
    while (!key.complete_with(byte)) {
        for (outcome got = outcome::nothing; got != outcome::bytes;) {
            if (!wait_readable(fd, &deadline)) {
                return; // the rest never came: the Escape key alone, or a sequence cut short
            }
            got = read_some(fd, &byte, 1);
            if (got == outcome::hung_up) {
                return;
            }
        }
    }

    // More than the rest of a character came with the key: a paste, whose tail may still be on
    // its way (luit passes one on a byte at a time). Whatever comes until the deadline is read and
    // forgotten, so that the shell after pause does not get it.
    if (queued(fd) <= rest_of_character) {
        return;
    }
    unsigned char paste[256];
    while (wait_readable(fd, &deadline)) {
        if (read_some(fd, paste, sizeof paste) == outcome::hung_up) {
            return;
        }
    }
}
