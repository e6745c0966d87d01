// What lower_bound and upper_bound of a set like the program's second one answer, for keys of your
// choosing. The names are the lines of standard input, the keys the arguments, both taken as the
// bytes they are (GBK, say), so that the set orders them exactly as the program's set does.
#include <iostream>
#include <string>

#include "print_elements.hpp"

int main(int argc, char* argv[])
{
    name_set names;
    for (std::string line; std::getline(std::cin, line);) {
        names.insert(line);
    }
    // end() is no element: it says that no element is large enough.
    const auto shown = [&names](name_set::const_iterator found) {
        return found == names.end() ? std::string("end()") : *found;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        std::cout << key << ": lower_bound " << shown(names.lower_bound(key)) << ", upper_bound "
                  << shown(names.upper_bound(key)) << '\n';
    }
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "bounds_of_keys: write error on standard output\n";
        return 1;
    }
    return 0;
}
