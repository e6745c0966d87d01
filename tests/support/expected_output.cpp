#include "expected_output.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// The path is baked in as UTF-8 (the sources are compiled as UTF-8), and a folder on it may have
// Chinese in its name. Opened as a plain narrow path, Windows' C runtimes would read it in the
// system's ANSI code page and miss the file; as a UTF-8 path it opens on every system.
std::filesystem::path expected_output_path()
{
#if defined(__cpp_char8_t)
    return std::filesystem::path(reinterpret_cast<const char8_t*>(EXPECTED_OUTPUT_FILE));
#else
    return std::filesystem::u8path(EXPECTED_OUTPUT_FILE);
#endif
}

} // namespace

std::string expected_output()
{
    std::ifstream file(expected_output_path(), std::ios::binary);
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
