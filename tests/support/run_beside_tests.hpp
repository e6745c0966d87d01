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

// Where the started program's standard output goes.
enum class standard_output
{
    writable_file,    // read back into windows_run_result::output
    read_only_file,   // a handle without write access: every write to it fails
    pipe_closed_early // a pipe that the test reads three times, then closes: the program's fourth
                      // and last write finds no reader
};

// Starts `program`, an executable in the folder of the running test executable, with no arguments,
// standard input from the null device, standard output as `output` says and standard error to a
// file of its own, and waits for it to end, at most `limit`.
windows_run_result run_beside_tests(const std::wstring& program, std::chrono::milliseconds limit,
                                    standard_output output = standard_output::writable_file);
