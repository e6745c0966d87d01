#include "built_programs.hpp"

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
