#pragma once

#include <string>
#include <vector>

// The program's whole standard output, as kept in the tests folder (raw code page 936 bytes).
std::string expected_output();

// `text` with every line feed preceded by a carriage return: what a terminal shows after its output
// processing, and what a Windows C runtime writes in text mode.
std::string crlf_line_ends(const std::string& text);

// The expected output as a terminal shows it.
std::string expected_output_on_terminal();

// `text` cut after each line feed; a last line without one is kept as it is.
std::vector<std::string> lines_of(const std::string& text);
