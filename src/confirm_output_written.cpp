/*
 * Judges the stream by its state alone; errno only adds a reason to the message.
 */
#include "confirm_output_written.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>

bool confirm_output_written(const std::ostream& out)
{
    // Copied first, because writing to std::cerr may change errno.
    const int reason = errno;
    if (out.good()) {
        return true;
    }
    std::cerr << "ordered-set-demo: write error on standard output";
    if (reason != 0) {
        std::cerr << ": " << std::strerror(reason);
    }
    std::cerr << '\n';
    return false;
}
