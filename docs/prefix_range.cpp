// Every name of a set like the program's second one that starts with a given prefix: the range
// [lower_bound(prefix), lower_bound(end)), where end is the least string greater than every string
// that starts with the prefix. It is the prefix with its last byte raised by one; a last byte of
// 0xFF cannot be raised, so it is dropped and the byte before it raised instead, and a prefix of
// nothing but 0xFF bytes has no such string: the range then runs to end(). upper_bound(prefix) is
// no end: it stops after the prefix itself, before every longer name that starts with it.
// The names are the lines of standard input, the prefixes the arguments, both taken as the bytes
// they are (GBK, say), so that the set orders them exactly as the program's set does.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "print_elements.hpp"

namespace {

std::optional<std::string> end_of_prefix(std::string prefix)
{
    while (!prefix.empty() && static_cast<unsigned char>(prefix.back()) == 0xFF) {
        prefix.pop_back();
    }
    if (prefix.empty()) {
        return std::nullopt;
    }
    prefix.back() = static_cast<char>(static_cast<unsigned char>(prefix.back()) + 1);
    return prefix;
}

std::string in_hex(const std::string& bytes)
{
    std::string shown;
    for (const char byte : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(byte));
        shown += (shown.empty() ? "" : " ") + std::string(hex);
    }
    return shown;
}

void print_range(name_set::const_iterator first, name_set::const_iterator last)
{
    if (first == last) {
        std::cout << " no name";
    }
    for (auto it = first; it != last; ++it) {
        std::cout << ' ' << *it;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    name_set names;
    for (std::string line; std::getline(std::cin, line);) {
        names.insert(line);
    }
    for (int i = 1; i < argc; ++i) {
        const std::string prefix = argv[i];
        const std::optional<std::string> end = end_of_prefix(prefix);
        const auto first = names.lower_bound(prefix);
        const auto last = end ? names.lower_bound(*end) : names.end();
        std::cout << prefix << ": from lower_bound(" << in_hex(prefix) << ") to lower_bound("
                  << (end ? in_hex(*end) : std::string("none, so end()")) << "):";
        print_range(first, last);
        std::cout << "\n" << prefix << ": up to upper_bound(" << in_hex(prefix) << ") instead:";
        print_range(first, names.upper_bound(prefix));
        std::cout << '\n';
    }
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "prefix_range: write error on standard output\n";
        return 1;
    }
    return 0;
}
