#include "expected_output.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

std::string expected_output()
{
    std::ifstream file(EXPECTED_OUTPUT_FILE, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot open " EXPECTED_OUTPUT_FILE);
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string crlf_line_ends(const std::string& text)
{
    std::string converted;
    for (const char byte : text) {
        if (byte == '\n') {
            converted += '\r';
        }
        converted += byte;
    }
    return converted;
}

std::string expected_output_on_terminal()
{
    return crlf_line_ends(expected_output());
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}
