#pragma once

#include <string>

// The program's whole standard output, as kept in the tests folder (raw code page 936 bytes).
std::string expected_output();

// The same with every line feed as a terminal shows it, after the output processing turns it into
// carriage return and line feed.
std::string expected_output_on_terminal();

// Paths of what the build made, for the tests that run it.
std::string demo_program();
std::string pause_directory();
