#pragma once

#include <set>
#include <string>

// Byte strings ordered by std::less, i.e. bytes compared as unsigned values.
using name_set = std::set<std::string>;

// Writes every element of `names` to std::cout in ascending order, each followed by a tab, then
// ends the line with std::endl. `it` is the caller's iterator: it is left at `names.end()`.
void print_elements(name_set::const_iterator& it, const name_set& names);
