#pragma once

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

// Ends a test's set-up step with what failed and the reason errno gives.
[[noreturn]] inline void fail_with_errno(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}
