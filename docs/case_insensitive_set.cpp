// A set keeps one element of each class of equivalent keys, and its comparator decides which keys
// are equivalent: a and b are when neither comes before the other. With a comparator that ignores
// the case of ASCII letters, "anna" is equivalent to "Anna", so insert answers false and the set
// keeps the name it had; find("TINA") finds "Tina". With std::less, the default, they are
// different strings, and "anna" comes after every name that starts with a capital (0x61 > 0x54).
#include <algorithm>
#include <cctype>
#include <iostream>
#include <set>
#include <string>

namespace {

// tolower of the C locale, which the program never leaves: it changes A to Z only.
struct ignoring_ascii_case
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    }
};

template <class Set> void fill_and_show(const char* title, Set names)
{
    for (const char* name : {"Otto", "Anna", "Dora", "Tina", "Lina"}) {
        names.insert(name);
    }
    const auto [where, inserted] = names.insert("anna");
    std::cout << title << "insert(\"anna\") answers " << (inserted ? "true" : "false")
              << ", the iterator designates " << *where << '\n'
              << "   ";
    for (const std::string& name : names) {
        std::cout << ' ' << name;
    }
    const auto found = names.find("TINA");
    std::cout << "\n    find(\"TINA\"): " << (found == names.end() ? "end()" : *found) << '\n';
}

} // namespace

int main()
{
    fill_and_show("ignoring case: ", std::set<std::string, ignoring_ascii_case>{});
    fill_and_show("std::less:     ", std::set<std::string>{});
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "case_insensitive_set: write error on standard output\n";
        return 1;
    }
    return 0;
}
