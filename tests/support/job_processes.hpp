#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

#include "pty_job.hpp"

// The processes that a job at a pseudo-terminal started, as Linux's /proc shows them: only the
// tests that need Linux build this.

// The pid of the process named `name` in the job, once it is running.
pid_t find_in_job(const pty_job& job, const std::string& name, std::chrono::milliseconds limit);
// The pid of a process named `name` that the job started, in whatever session: the one that luit
// starts on a terminal of its own, say.
pid_t find_below_job(const pty_job& job, const std::string& name, std::chrono::milliseconds limit);
// Waits until process `pid` is stopped.
void await_stopped(pid_t pid, std::chrono::milliseconds limit);
