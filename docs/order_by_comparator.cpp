// The order of a set is its comparator's, the second argument of std::set. The same seven names,
// written in UTF-8, in three sets: by bytes (std::less, the default), by the collation of the
// locale zh_CN.UTF-8 (std::locale compares two strings with its collate facet), and by a
// comparator of our own that files each name under the reading of its surname.
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <locale>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace {

const char* const names[] = {
    "\xE6\x9D\xA8\xE6\x95\x8F", // 杨敏
    "\xE5\xAD\x99\xE6\x9D\xB0", // 孙杰
    "\xE9\x83\xAD\xE6\x96\x8C", // 郭斌
    "\xE9\xA9\xAC\xE9\xAA\x8F", // 马骏
    "\xE9\x99\x88\xE5\xAE\x87", // 陈宇
    "\xE5\xB2\x91\xE4\xB8\xBD", // 岑丽
    "\xE5\x8D\x95\xE7\xA3\x8A", // 单磊
};

// A surname's first character (three bytes in UTF-8) and how it is read as a surname.
const std::map<std::string, std::string> surname_readings = {
    {"\xE6\x9D\xA8", "yang"}, // 杨
    {"\xE5\xAD\x99", "sun"},  // 孙
    {"\xE9\x83\xAD", "guo"},  // 郭
    {"\xE9\xA9\xAC", "ma"},   // 马
    {"\xE9\x99\x88", "chen"}, // 陈
    {"\xE5\xB2\x91", "cen"},  // 岑
    {"\xE5\x8D\x95", "shan"}, // 单, dan elsewhere
};

// Orders by the surname's reading, then by bytes. Each name maps to one key and the keys are
// compared with std::less, so this is a strict weak order, as a set needs; a name whose surname
// the table lacks is refused rather than put anywhere.
struct by_surname_reading
{
    static std::string key(const std::string& name)
    {
        const auto found = surname_readings.find(name.substr(0, 3));
        if (found == surname_readings.end()) {
            throw std::invalid_argument("a surname without its reading");
        }
        return found->second + '\0' + name;
    }
    bool operator()(const std::string& a, const std::string& b) const { return key(a) < key(b); }
};

template <class Set> void print_line(const char* title, const Set& set)
{
    std::cout << title;
    for (const std::string& name : set) {
        std::cout << ' ' << name;
    }
    std::cout << '\n';
}

} // namespace

int main()
{
    std::locale chinese;
    try {
        chinese = std::locale("zh_CN.UTF-8");
    } catch (const std::runtime_error&) {
        std::cerr << "order_by_comparator: the locale zh_CN.UTF-8 is missing; make it with\n"
                     "  sudo localedef -i zh_CN -f UTF-8 zh_CN.UTF-8\n";
        return EXIT_FAILURE;
    }

    const std::set<std::string> by_bytes(std::begin(names), std::end(names));
    const std::set<std::string, std::locale> by_locale(std::begin(names), std::end(names), chinese);
    const std::set<std::string, by_surname_reading> by_reading(std::begin(names), std::end(names));

    print_line("bytes:          ", by_bytes);
    print_line("zh_CN.UTF-8:    ", by_locale);
    print_line("surname reading:", by_reading);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "order_by_comparator: write error on standard output\n";
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
