#include "print_elements.hpp"

#include <iostream>

void print_elements(name_set::const_iterator& it, const name_set& names)
{
    // The tab follows every element, the last one included: the line's shape stays the same for
    // any number of elements, and nobody reads it back.
    for (it = names.begin(); it != names.end(); ++it) {
        std::cout << *it << "\t";
    }
    // The only flush of a listing: where standard output is not a terminal (which the C library
    // writes line by line), the whole line leaves in one write.
    std::cout << std::endl;
}
