// A set holds each key once: insert answers a pair of an iterator and a bool, false when an
// equivalent element was there already, and then the iterator designates that one. A multiset
// keeps every copy, and equal_range(key) is [lower_bound(key), upper_bound(key)), as many elements
// as count(key). The names are GBK bytes, as in the program's second set.
#include <iostream>
#include <iterator>
#include <set>
#include <string>

#include "print_elements.hpp"

namespace {

const std::string guo_bin = "\xB9\xF9\xB1\xF3"; // 郭斌

const char* const names[] = {
    "\xD1\xEE\xC3\xF4", // 杨敏
    "\xCB\xEF\xBD\xDC", // 孙杰
    "\xB9\xF9\xB1\xF3", // 郭斌
    "\xC2\xED\xBF\xA5", // 马骏
    "\xB3\xC2\xD3\xEE", // 陈宇
};

template <class Set> void print_line(const Set& set)
{
    const char* separator = "";
    for (const std::string& name : set) {
        std::cout << separator << name;
        separator = " ";
    }
    std::cout << '\n';
}

} // namespace

int main()
{
    name_set set(std::begin(names), std::end(names));
    const auto [where, inserted] = set.insert(guo_bin);
    std::cout << "set: insert(" << guo_bin << ") answers " << (inserted ? "true" : "false")
              << ", the iterator designates " << *where << ", size " << set.size() << '\n';
    print_line(set);

    std::multiset<std::string> multiset(std::begin(names), std::end(names));
    multiset.insert(guo_bin); // a multiset's insert answers the iterator alone
    std::cout << "multiset: insert(" << guo_bin << ") keeps both, size " << multiset.size() << '\n';
    print_line(multiset);

    const auto [first, past] = multiset.equal_range(guo_bin);
    std::cout << "equal_range(" << guo_bin << "): " << std::distance(first, past)
              << " elements, count " << multiset.count(guo_bin) << ", from " << *first
              << " to before " << *past << '\n';
    std::cout << "equal_range is [lower_bound, upper_bound): "
              << (first == multiset.lower_bound(guo_bin) && past == multiset.upper_bound(guo_bin)
                      ? "yes"
                      : "no")
              << '\n';
    return std::cout.flush() ? 0 : 1;
}
