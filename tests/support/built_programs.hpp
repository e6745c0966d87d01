#pragma once

#include <string>

// The program the build made, the folder of the pause the build made, and a PATH on which the
// program's shell finds that pause and the system's commands.
std::string demo_program();
std::string pause_directory();
std::string path_with_pause();

// The script that shows a program's output as a GBK console would.
std::string gbk_console_launcher();
