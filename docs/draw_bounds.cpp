// Draws what a set like the program's second one answers: the names in order on one line, end()
// after them, and for each key a line that marks lower_bound with [ and upper_bound with ), so
// that [ ) spans equal_range(key). An argument FROM:TO marks lower_bound(FROM) and upper_bound(TO)
// instead, the names from FROM to TO. The names are the lines of standard input, the keys the
// arguments, both taken as the bytes they are: in GBK, as on a console of code page 936, every
// character is two bytes and two columns wide, so columns can be counted in bytes. Each line ends
// with count(key), or the number of names from FROM to TO; the last line says whether
// std::lower_bound and std::upper_bound on a sorted std::vector of the same names agree.
#include <algorithm>
#include <cstddef>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "print_elements.hpp"

namespace {

constexpr std::size_t gap = 2; // blanks after each name

// The column where each element starts, and where end() does.
std::vector<std::size_t> columns_of(const name_set& names, std::size_t first)
{
    std::vector<std::size_t> columns;
    std::size_t column = first;
    for (const std::string& name : names) {
        columns.push_back(column);
        column += name.size() + gap;
    }
    columns.push_back(column);
    return columns;
}

} // namespace

int main(int argc, char* argv[])
{
    name_set names;
    for (std::string line; std::getline(std::cin, line);) {
        names.insert(line);
    }
    const std::vector<std::string> sorted(names.begin(), names.end());

    std::size_t label_width = 0;
    for (int i = 1; i < argc; ++i) {
        label_width = std::max(label_width, std::string(argv[i]).size());
    }
    const std::vector<std::size_t> columns = columns_of(names, label_width + gap);
    bool vector_agrees = true;

    std::string heading(label_width + gap, ' ');
    for (const std::string& name : names) {
        heading += name + std::string(gap, ' ');
    }
    std::cout << heading << "end()\n";

    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::size_t colon = argument.find(':');
        const std::string from = argument.substr(0, colon);
        const std::string to = colon == std::string::npos ? from : argument.substr(colon + 1);

        const auto lower = names.lower_bound(from);
        const auto upper = names.upper_bound(to);
        const auto lower_at = static_cast<std::size_t>(std::distance(names.begin(), lower));
        const auto upper_at = static_cast<std::size_t>(std::distance(names.begin(), upper));

        std::string line = argument + std::string(columns[lower_at] - argument.size(), ' ') + "[";
        if (upper_at > lower_at) {
            line += std::string(columns[upper_at] - columns[lower_at] - 1, '-');
        }
        line += ")";
        line += std::string(columns.back() + 6 - line.size(), ' '); // past "end()"
        if (colon == std::string::npos) {
            line += "count " + std::to_string(names.count(from));
        } else {
            line += std::to_string(std::distance(lower, upper)) + " names";
        }

        // The same places found by halving a sorted vector: O(log n) steps as well, since a
        // vector's iterators jump; on the set's own iterators std::lower_bound would walk.
        const auto vector_lower = std::lower_bound(sorted.begin(), sorted.end(), from);
        const auto vector_upper = std::upper_bound(sorted.begin(), sorted.end(), to);
        vector_agrees = vector_agrees &&
                        vector_lower - sorted.begin() == static_cast<std::ptrdiff_t>(lower_at) &&
                        vector_upper - sorted.begin() == static_cast<std::ptrdiff_t>(upper_at);
        std::cout << line << '\n';
    }
    std::cout << "std::lower_bound and std::upper_bound on a sorted vector: "
              << (vector_agrees ? "the same places\n" : "OTHER places\n");
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "draw_bounds: write error on standard output\n";
        return 1;
    }
    return 0;
}
