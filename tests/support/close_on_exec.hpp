#pragma once

#include <fcntl.h>
#include <unistd.h>

// What pipe2(2) and SOCK_CLOEXEC do on Linux, by POSIX's calls alone, which macOS has as well. The
// tests start their programs from one thread, so no other thread can start one in between.
inline void close_on_exec(int fd)
{
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

// A pipe whose ends a program started later does not inherit; false, with errno set, if none.
inline bool pipe_closed_on_exec(int ends[2])
{
    if (pipe(ends) != 0) {
        return false;
    }
    close_on_exec(ends[0]);
    close_on_exec(ends[1]);
    return true;
}
