/*
 * Converts between UTF-8 and GBK with one iconv call over the whole text, throwing with the
 * system's reason if the converter cannot be opened or the call fails.
 */
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "gbk.hpp"

namespace {

std::string convert(const std::string& text, const char* to, const char* from)
{
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("iconv_open ") + from + " to " + to + ": " +
                                 std::strerror(errno));
    }
    std::string input = text;
    // Sized for growth: a two-byte GBK character that becomes three UTF-8 bytes gets 12, and empty
    // text still gets 4.
    std::string output(text.size() * 4 + 4, '\0');
    char* in = input.data();
    std::size_t in_left = input.size();
    char* out = output.data();
    std::size_t out_left = output.size();
    const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
    // Saved before iconv_close, which may change errno.
    const int reason = errno;
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) {
        throw std::runtime_error(std::string("iconv ") + from + " to " + to + ": " +
                                 std::strerror(reason));
    }
    // out_left counts the bytes iconv left unfilled, so this cuts the padding off.
    output.resize(output.size() - out_left);
    return output;
}

} // namespace

std::string gbk_from_utf8(const std::string& utf8)
{
    return convert(utf8, "GBK", "UTF-8");
}

std::string utf8_from_gbk(const std::string& gbk)
{
    return convert(gbk, "UTF-8", "GBK");
}
