#pragma once

#include <string>

// Conversions through the system's own converter, iconv(3) on POSIX systems and the code page
// functions on Windows, so that tests state Chinese text as readable UTF-8 and still check the
// exact code page 936 bytes against an encoder independent of the program. Both throw
// std::runtime_error on bytes the other side lacks.
std::string gbk_from_utf8(const std::string& utf8);
std::string utf8_from_gbk(const std::string& gbk);
