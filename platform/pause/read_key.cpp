#include "read_key.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

// How long after a key's first byte the rest of it may still come. A terminal sends a key's bytes
// at once, but luit passes an arrow key's ESC on before its "[A"; anything later is a key of its
// own, and short enough that nobody notices the wait.
constexpr std::chrono::milliseconds rest_of_key{100};

} // namespace

void read_key(int fd)
{
    char byte = 0;
    for (;;) {
        const ssize_t count = read(fd, &byte, 1);
        if (count > 0) {
            // Nothing more is read: the rest of the key, and whatever else comes meanwhile (the
            // tail of a slow paste), stays queued unechoed until leave_key_mode() drops it all.
            std::this_thread::sleep_for(rest_of_key);
            return;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A terminal opening left non-blocking (a crashed program that shared it does that) must
        // still wait for the key, not fail at once.
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd input{fd, POLLIN, 0};
            poll(&input, 1, -1);
            continue;
        }
        // End of input, or EIO: Linux's answer once the terminal has hung up. The person has gone.
        return;
    }
}
