#include "read_key.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

// How long after a key's first byte the rest of it may still come. A terminal sends a key's bytes
// at once, but luit passes an arrow key's ESC on before its "[A"; anything later is a key of its
// own, and short enough that nobody notices the wait.
constexpr std::chrono::milliseconds rest_of_key{100};

// Reads what comes of the key until the moment is over. What has not come by then is dropped when
// the settings go back; what came after would be echoed, and the shell would read it.
void consume_rest_of_key(int fd)
{
    using clock = std::chrono::steady_clock;
    const clock::time_point end = clock::now() + rest_of_key;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - clock::now());
        if (left.count() <= 0) {
            return;
        }
        pollfd input{fd, POLLIN, 0};
        const int ready = poll(&input, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0 || (input.revents & POLLIN) == 0) {
            return; // the moment is over, or the terminal has hung up
        }
        char bytes[64];
        if (read(fd, bytes, sizeof bytes) <= 0) {
            return;
        }
    }
}

} // namespace

void read_key(int fd)
{
    char byte = 0;
    for (;;) {
        const ssize_t count = read(fd, &byte, 1);
        if (count > 0) {
            consume_rest_of_key(fd);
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
