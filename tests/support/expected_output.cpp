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

std::string expected_output_on_terminal()
{
    std::string shown;
    for (const char byte : expected_output()) {
        if (byte == '\n') {
            shown += '\r';
        }
        shown += byte;
    }
    return shown;
}

std::string demo_program()
{
    return DEMO_PROGRAM;
}

std::string pause_directory()
{
    return PAUSE_DIRECTORY;
}

std::string path_with_pause()
{
    return pause_directory() + ":/usr/bin:/bin";
}

std::string gbk_console_launcher()
{
    return GBK_CONSOLE_LAUNCHER;
}
