#include "built_programs.hpp"

#include <cstdlib>

std::string demo_program()
{
    return DEMO_PROGRAM;
}

std::string pause_directory()
{
    return PAUSE_DIRECTORY;
}

// The system's commands are those on the tests' own PATH, so that a luit put first there is the one
// the launcher's tests run.
std::string path_with_pause()
{
    const char* path = std::getenv("PATH");
    return pause_directory() + ":" + (path != nullptr && *path != '\0' ? path : "/usr/bin:/bin");
}

std::string gbk_console_launcher()
{
    return GBK_CONSOLE_LAUNCHER;
}
