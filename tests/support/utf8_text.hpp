#pragma once

#include <string>

// Text that a test writes as u8"…", as a std::string under any language standard: up to C++17 a
// u8 literal is an array of char, from C++20 on an array of char8_t, which no longer converts. The
// prefix stays because it alone guarantees UTF-8 whatever the compiler's execution character set.
inline std::string utf8(const char* text)
{
    return text;
}

#if defined(__cpp_char8_t)
inline std::string utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}
#endif
