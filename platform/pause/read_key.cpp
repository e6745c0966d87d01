#include "read_key.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

#include "key_end.hpp"

namespace {

// A moment on the monotonic clock, in nanoseconds, which no change of the system's time moves.
// POSIX's clock_gettime, not <chrono>: libc++'s <chrono> brings its streams, whose headers need
// more of the C library than POSIX declares, and this file declares no more than POSIX.
using moment = long long;

moment now()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<moment>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// How long after a key's first byte the rest of an escape sequence, or the tail of a paste, may
// still come. A terminal sends a key's bytes at once, but luit may pass an arrow key's ESC on
// before its "[A", and a paste a byte at a time; anything later is a key of its own. Short enough
// that nobody notices the wait after the Escape key alone.
constexpr moment rest_of_key = 100'000'000; // 100 ms

// What may come with a key and still be that key: the rest of one character, of up to four bytes
// in UTF-8 and GB18030. More than that is a paste from a terminal that does not mark its pastes.
constexpr std::size_t rest_of_character = 3;

// What a terminal in bracketed paste mode sends before and after a paste. The start reads as one
// key to key_end, a control sequence with the final byte '~'.
constexpr std::string_view paste_start = "\x1b[200~";
constexpr std::string_view paste_end = "\x1b[201~";

enum class outcome
{
    bytes,   // some came
    nothing, // none yet (a signal, or an opening left non-blocking), or none in time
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
bool wait_readable(int fd, const moment* deadline)
{
    for (;;) {
        int timeout = -1;
        if (deadline != nullptr) {
            const moment left = *deadline - now();
            // Whole milliseconds, rounded up: poll must not wake before the deadline.
            timeout = left > 0 ? static_cast<int>((left + 999'999) / 1'000'000) : 0;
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

// The next byte, waiting for it until `deadline`, or as long as it takes without one. A terminal
// opening left non-blocking (a crashed program that shared it does that) must still wait, not fail
// at once. One byte at a time: what is not read stays queued for leave_key_mode() to drop.
outcome next_byte(int fd, unsigned char& byte, const moment* deadline)
{
    for (;;) {
        // With a deadline the read must not block past it, so it waits for a byte first.
        if (deadline != nullptr && !wait_readable(fd, deadline)) {
            return outcome::nothing;
        }
        const outcome got = read_some(fd, &byte, 1);
        if (got != outcome::nothing) {
            return got;
        }
        if (deadline == nullptr) {
            wait_readable(fd, nullptr);
        }
    }
}

std::size_t queued(int fd)
{
    int count = 0;
    return ioctl(fd, FIONREAD, &count) == 0 && count > 0 ? static_cast<std::size_t>(count) : 0;
}

// Reads a marked paste up to and with its end mark, however slowly it comes; false if the terminal
// hung up first. A byte at a time, so that a key pressed right after the paste stays queued.
bool forget_paste(int fd)
{
    std::size_t matched = 0; // how much of the end mark the last bytes were
    unsigned char byte = 0;
    while (matched < paste_end.size()) {
        if (next_byte(fd, byte, nullptr) == outcome::hung_up) {
            return false;
        }
        // The mark's ESC comes nowhere else in it, so a byte that breaks the match may only start
        // the mark anew.
        if (static_cast<char>(byte) == paste_end[matched]) {
            ++matched;
        } else {
            matched = static_cast<char>(byte) == paste_end[0] ? 1 : 0;
        }
    }
    return true;
}

enum class key_read
{
    key,     // a key press, or what is left of one whose rest never came
    paste,   // the start mark of a paste
    hung_up, // no key can come any more
};

// Reads one key press, or the mark that starts a paste.
key_read read_one_key(int fd)
{
    unsigned char byte = 0;
    if (next_byte(fd, byte, nullptr) == outcome::hung_up) {
        return key_read::hung_up;
    }
    // The rest of the key may come until a moment after its first byte, however late that byte
    // came: the moment is measured from here, never from before the wait.
    const moment deadline = now() + rest_of_key;

    // Only a key that starts with ESC can have more to come; a plain key is complete at once.
    key_end key;
    std::size_t length = 0;
    bool is_paste_start = true; // whether the key's bytes so far are the paste's start mark
    for (;;) {
        is_paste_start = is_paste_start && length < paste_start.size() &&
                         static_cast<char>(byte) == paste_start[length];
        ++length;
        if (key.complete_with(byte)) {
            break;
        }
        const outcome got = next_byte(fd, byte, &deadline);
        if (got == outcome::hung_up) {
            return key_read::hung_up;
        }
        if (got == outcome::nothing) {
            return key_read::key; // the rest never came: the Escape key alone, or a sequence cut
        }
    }
    if (is_paste_start && length == paste_start.size()) {
        return key_read::paste;
    }

    // More than the rest of a character came with the key: a paste from a terminal that does not
    // mark its pastes, whose tail may still be on its way (luit passes one on a byte at a time).
    // Whatever comes until the deadline is read and forgotten, so that the shell after pause does
    // not get it.
    if (queued(fd) > rest_of_character) {
        unsigned char paste[256];
        while (wait_readable(fd, &deadline)) {
            if (read_some(fd, paste, sizeof paste) == outcome::hung_up) {
                break;
            }
        }
    }
    return key_read::key;
}

} // namespace

void read_key(int fd)
{
    // A paste is no key press: read whole and forgotten, and the wait goes on.
    for (;;) {
        switch (read_one_key(fd)) {
        case key_read::paste:
            if (!forget_paste(fd)) {
                return;
            }
            break;
        case key_read::key:
        case key_read::hung_up: // the person has gone
            return;
        }
    }
}
