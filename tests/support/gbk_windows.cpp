/*
 * Converts between UTF-8 and code page 936 in two steps, with UTF-16 in the middle. Each step
 * calls its Windows function twice: first without a buffer, to learn the length and detect
 * failure, then to fill a string of exactly that length.
 */
#include <windows.h>

#include <stdexcept>
#include <string>

#include "gbk.hpp"

namespace {

constexpr UINT code_page_936 = 936;

// Windows converts between code pages only by way of UTF-16.
std::wstring to_utf16(const std::string& text, UINT code_page)
{
    // A zero input size is an error to the Windows function, so empty text is answered here.
    if (text.empty()) {
        return {};
    }
    // An explicit size instead of -1 keeps embedded nulls and leaves a terminator out of the
    // returned length.
    const int size = static_cast<int>(text.size());
    const int length =
        MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    // With MB_ERR_INVALID_CHARS, malformed input gives 0 here rather than replacement characters.
    if (length == 0) {
        throw std::runtime_error("MultiByteToWideChar from code page " + std::to_string(code_page) +
                                 " failed, error " + std::to_string(GetLastError()));
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

std::string from_utf16(const std::wstring& wide, UINT code_page)
{
    if (wide.empty()) {
        return {};
    }
    // Without a default character a character the code page lacks is an error, not a '?'.
    BOOL used_default = FALSE;
    // For CP_UTF8 this pointer must be null, or the call fails with an invalid parameter error.
    BOOL* const report = code_page == CP_UTF8 ? nullptr : &used_default;
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(code_page, 0, wide.data(), size, nullptr, 0, nullptr, report);
    // A substituted character still gives a nonzero length, so the flag has to be tested as well.
    if (length == 0 || used_default) {
        throw std::runtime_error("WideCharToMultiByte to code page " + std::to_string(code_page) +
                                 " failed, error " + std::to_string(GetLastError()));
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(code_page, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

} // namespace

std::string gbk_from_utf8(const std::string& utf8)
{
    return from_utf16(to_utf16(utf8, CP_UTF8), code_page_936);
}

std::string utf8_from_gbk(const std::string& gbk)
{
    return from_utf16(to_utf16(gbk, code_page_936), CP_UTF8);
}
