#include "read_key.hpp"

#include <unistd.h>

#include <cerrno>

key_read read_key(int fd)
{
    // Longer than any escape sequence a key sends.
    char bytes[64];
    for (;;) {
        const ssize_t count = read(fd, bytes, sizeof bytes);
        if (count > 0) {
            return key_read::key;
        }
        if (count == 0) {
            return key_read::end_of_input;
        }
        if (errno != EINTR) {
            return key_read::error;
        }
    }
}
