#include "read_key.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

void read_key(int fd)
{
    char byte = 0;
    for (;;) {
        const ssize_t count = read(fd, &byte, 1);
        if (count > 0) {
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
