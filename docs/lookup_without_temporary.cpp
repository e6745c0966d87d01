// A std::set<std::string> compares with std::less<std::string>, whose operator() takes two
// std::string: find, lower_bound and the rest take a const std::string&, and a key held in a
// std::string_view or a char array must first become a std::string of its own, a copy of its
// bytes. std::less<> (std::less<void>) compares any two types that have operator< between them and
// says so with a member type is_transparent; a set with it as comparator gains templates of find,
// lower_bound, upper_bound, equal_range and count that take the key as it is, and compare
// std::string_view with std::string directly. Counted here: the allocations of one find each way,
// for a key too long for the small buffer that a std::string keeps inside itself.
#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace {

std::size_t allocations = 0;

// Whether Set has a find that takes a std::string_view as it is.
template <class Set, class = void> struct finds_a_view : std::false_type
{
};
template <class Set>
struct finds_a_view<
    Set, std::void_t<decltype(std::declval<const Set&>().find(std::declval<std::string_view>()))>>
    : std::true_type
{
};

template <class Set> Set filled(std::string_view key)
{
    Set names{"Anna", "Dora", "Lina", "Otto", "Tina"};
    names.emplace(key);
    return names;
}

} // namespace

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

int main()
{
    const std::string_view key = "Annabella-Dorothea von Tina"; // 27 bytes

    using by_less_string = std::set<std::string>;
    using by_less_void = std::set<std::string, std::less<>>;
    std::cout << std::boolalpha << "std::set<std::string>: takes a std::string_view: "
              << finds_a_view<by_less_string>::value << '\n'
              << "std::set<std::string, std::less<>>: takes a std::string_view: "
              << finds_a_view<by_less_void>::value << '\n';

    const by_less_string by_string = filled<by_less_string>(key);
    std::size_t before = allocations;
    const bool found_by_string = by_string.find(std::string(key)) != by_string.end();
    std::cout << "find(std::string(key)): found " << found_by_string
              << ", allocations: " << allocations - before << '\n';

    const by_less_void by_void = filled<by_less_void>(key);
    before = allocations;
    const bool found_by_view = by_void.find(key) != by_void.end();
    std::cout << "find(key):              found " << found_by_view
              << ", allocations: " << allocations - before << '\n';
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "lookup_without_temporary: write error on standard output\n";
        return 1;
    }
    return 0;
}
