#pragma once

#include <sys/resource.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// What the program's standard input is when a test starts it without a terminal.
enum class input_kind
{
    dev_null,
    closed,
    idle_pipe, // a pipe whose writing end the test holds open and never writes
};

// Where the program's standard output goes.
enum class output_kind
{
    pipe,
    datagrams, // a datagram socket: every write(2) arrives as one datagram of its own
    file,      // a regular file of the test's own, read back into run_result::output
    dev_full,
    closed,
    widowed_pipe, // a pipe whose reading end is closed before the program starts
};

struct run_request
{
    std::string program;
    std::string path;                       // the PATH the program and its shell see
    std::vector<std::string> arguments{};   // after the program's own name
    std::vector<std::string> environment{}; // "NAME=value", in place of the test's own
    input_kind input = input_kind::dev_null;
    output_kind output = output_kind::pipe;
    std::optional<rlim_t> file_size_limit{}; // RLIMIT_FSIZE, in bytes
    std::vector<int> ignored_signals{};      // else SIGPIPE and SIGXFSZ start at their defaults
    std::chrono::seconds limit{20};
};

struct run_result
{
    bool finished = false;           // false: still running at the limit, and killed
    int wait_status = 0;             // as waitpid(2) reports it
    std::vector<std::string> writes; // standard output, one entry a read (a datagram, if so)
    std::string output;              // standard output, all of it
    std::string errors;              // standard error, all of it
};

// Starts the program with the caller's environment but for PATH and `environment`, collects both
// of its output streams and waits for it to end, at most `limit`.
run_result run_program(const run_request& request);

// The status a process ended with, as its parent's shell would show it: -1 when a signal ended it.
int exit_status(int wait_status);
