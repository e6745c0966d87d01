// Why a byte search in GBK text can find what is not there: a GBK character beyond ASCII is a lead
// byte of 0x81 or more and a trail byte that may be as low as 0x40, so some trail bytes are ASCII:
// '@', letters, and for 運 (DF 5C) the backslash. Splitting a GBK path at its first '\' then cuts
// 運 in two. In UTF-8 every byte of a character beyond ASCII is 0x80 or more, so an ASCII byte is
// always that very character. The same path in both encodings, searched for '\' with
// std::string::find, and where the byte found lies among the path's characters.
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

// How many bytes the character that starts with this byte has.
std::size_t gbk_length(unsigned char first)
{
    return first >= 0x81 ? 2 : 1;
}

std::size_t utf8_length(unsigned char first)
{
    return first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
}

void report(const char* encoding, const std::string& path, std::size_t (*length)(unsigned char))
{
    std::cout << encoding;
    for (const char byte : path) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(byte));
        std::cout << hex;
    }
    const std::size_t found = path.find('\\');
    std::cout << "\n       find('\\\\') answers " << found << ": ";
    // Walk from the start, one character at a time, to the character that holds the byte found.
    std::size_t start = 0;
    std::size_t size = length(static_cast<unsigned char>(path[0]));
    while (start + size <= found) {
        start += size;
        size = length(static_cast<unsigned char>(path[start]));
    }
    if (size == 1) {
        std::cout << "a backslash of its own\n";
    } else {
        std::cout << "byte " << found - start + 1 << " of " << size << " of the character at byte "
                  << start << '\n';
    }
}

} // namespace

int main()
{
    // 運動\照片, "sports\photos"
    report("GBK:  ", "\xDF\x5C\x84\xD3\\\xD5\xD5\xC6\xAC", gbk_length);
    report("UTF-8:", "\xE9\x81\x8B\xE5\x8B\x95\\\xE7\x85\xA7\xE7\x89\x87", utf8_length);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "byte_search: write error on standard output\n";
        return 1;
    }
    return 0;
}
