// Why a std::set<std::string> puts GBK names after ASCII ones: std::string compares through
// std::char_traits<char>, which compares as unsigned char whatever the signedness of char. A
// std::vector<char> compares its elements as char, so where char is signed a byte of 0x80 or more
// is negative and comes first. The two sets hold the same bytes: "z" and 陈's GBK bytes.
#include <cstdio>
#include <iostream>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

template <class Bytes> std::string in_hex(const Bytes& bytes)
{
    std::string shown;
    for (const char byte : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(byte));
        shown += (shown.empty() ? "" : " ") + std::string(hex);
    }
    return shown;
}

template <class Set> void print_line(const char* title, const Set& set)
{
    std::cout << title;
    for (const auto& element : set) {
        std::cout << "  [" << in_hex(element) << ']';
    }
    std::cout << '\n';
}

} // namespace

int main()
{
    const std::string z = "z";
    const std::string chen = "\xB3\xC2"; // 陈

    const std::set<std::string> strings{z, chen};
    const std::set<std::vector<char>> vectors{{z.begin(), z.end()}, {chen.begin(), chen.end()}};

    std::cout << "char is " << (std::numeric_limits<char>::is_signed ? "signed" : "unsigned")
              << '\n';
    print_line("std::set<std::string>:      ", strings);
    print_line("std::set<std::vector<char>>:", vectors);
    return std::cout.flush() ? 0 : 1;
}
