#pragma once

#include <string>

// The program's whole standard output, as kept in the tests folder (raw code page 936 bytes).
std::string expected_output();

// The same with every line feed as a terminal shows it, after the output processing turns it into
// carriage return and line feed.
std::string expected_output_on_terminal();

// The program the build made, and a PATH on which its shell finds the pause the build made.
std::string demo_program();
std::string path_with_pause();
