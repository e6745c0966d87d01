#pragma once

#include <chrono>
#include <string>

struct windows_run_result
{
    bool finished = false;       // false: still running at the limit, and killed
    unsigned long exit_code = 0; // as GetExitCodeProcess reports it
    std::string output;          // standard output, all of it
    std::string errors;          // standard error, all of it
};

// Starts `program`, an executable in the folder of the running test executable, with no arguments,
// standard input from the null device and both output streams to files of its own, and waits for
// it to end, at most `limit`.
windows_run_result run_beside_tests(const std::wstring& program, std::chrono::milliseconds limit);
