#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// Runs a program as the foreground job of a pseudo-terminal of its own, the way an interactive
// shell would: a small job-control shell leads the terminal's session and puts the program in a
// process group of its own, so a stop by Ctrl-Z really stops it and a continue really resumes it.
// The test plays the person at the keyboard through the master side. Made of POSIX's interfaces
// alone (the build compiles it so), it runs on macOS as on Linux; finding the processes that a job
// started is Linux's (job_processes.hpp).
class pty_job
{
public:
    struct options
    {
        std::string program;
        std::vector<std::string> arguments;   // after the program's own name
        std::string path;                     // PATH for the program and its shell
        std::vector<std::string> environment; // "NAME=value", in place of the test's own;
                                              // TERM is xterm unless set here
        termios settings{};                   // the terminal's settings before the program starts
        std::string stdout_file;    // if set, the program's standard output goes there instead
        bool stdout_closed = false; // else, if set, the program starts with it closed
        bool ignore_hangup = false; // start the program with SIGHUP ignored, as nohup does
        std::string typed_ahead;    // keys typed before the program starts
        bool nonblocking = false; // the terminal's opening left non-blocking by an earlier program
    };

    struct event
    {
        bool stopped = false; // else it ended
        int wait_status = 0;
        // The processor time, user and system together, that the job's processes used, as the
        // kernel counted it for its shell (getrusage(2), RUSAGE_CHILDREN): once the job has ended,
        // all it used from its start on, the time its processes took to start included.
        std::chrono::microseconds processor_time{};
    };

    explicit pty_job(const options& job);
    pty_job(const pty_job&) = delete;
    pty_job& operator=(const pty_job&) = delete;
    ~pty_job();

    // Everything shown on the terminal up to and including `marker`. Throws if it does not show up
    // in time, or the job stops or ends before it does.
    std::string read_until(std::string_view marker, std::chrono::milliseconds limit);
    // Everything shown until nothing more has come for `quiet`.
    std::string read_rest(std::chrono::milliseconds quiet);

    void type(std::string_view keys);
    void hang_up(); // closes the master side, as a closed terminal window does

    termios settings() const;
    const termios& initial_settings() const { return initial_; }
    int unread_input() const; // bytes typed that nobody has read yet (FIONREAD)
    // Waits until all that was typed has been read. Throws after `limit`.
    void await_read(std::chrono::milliseconds limit) const;
    // Types `keys` a byte per write, each once the one before has been read, as a slow link or luit
    // passes a paste on.
    void type_byte_by_byte(std::string_view keys, std::chrono::milliseconds limit);
    // Whether the opening of the terminal that the program inherited, and shares with the shell
    // that started it, is non-blocking: a program that leaves it so makes the shell's reads fail.
    bool nonblocking() const;

    // The next stop or end of the program, as its shell saw it. Throws after `limit`.
    event next_event(std::chrono::milliseconds limit);
    // What `fg` does: hands the terminal back to the stopped job and continues it.
    void resume();

    // The program that the job started, which leads the job's process group; its pid is the
    // group's.
    pid_t leader() const { return job_; }

private:
    int master_ = -1;
    int slave_ = -1; // the test's own handle on the terminal, to look at its settings and queue
    int events_ = -1;
    int commands_ = -1;
    pid_t shell_ = -1;
    pid_t job_ = -1;
    termios initial_{};
};

// Settings compared byte for byte, as tcgetattr(3) fills them in.
bool same_settings(const termios& a, const termios& b);

// A fresh terminal's settings, with VMIN and VTIME set to values that a program reading single
// keys overwrites: whatever restores the terminal must bring back exactly these, not a default.
termios distinctive_settings();
