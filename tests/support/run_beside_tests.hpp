#pragma once

#include <chrono>
#include <cstddef>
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
    pipe_closed_early // a pipe whose reader goes when the program has written
                      // pipe_closed_after::bytes, before its next write
};

// For standard_output::pipe_closed_early. The pipe's buffer is whatever the system makes of the
// size asked for (CreatePipe takes it as "only a suggestion"): the test learns its true size, and
// fills it with bytes of its own so that exactly `bytes` of the program's fit before the pipe is
// full and the next write has to wait for a reader that is gone by then.
struct pipe_closed_after
{
    std::size_t bytes = 0;
    unsigned long asked_buffer_size = 1;
};

// Starts `program`, an executable in the folder of the running test executable, with no arguments,
// standard input from the null device, standard output as `output` says and standard error to a
// file of its own, and waits for it to end, at most `limit`.
windows_run_result run_beside_tests(const std::wstring& program, std::chrono::milliseconds limit,
                                    standard_output output = standard_output::writable_file,
                                    pipe_closed_after pipe = {});
