#include "job_processes.hpp"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

// Fields of /proc/PID/stat after the command name: state, ppid, pgrp, ...
struct process_stat
{
    std::string name;
    char state = 0;
    pid_t parent = 0;
    pid_t group = 0;
};

bool read_stat(pid_t pid, process_stat& stat)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) {
        return false;
    }
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) {
        return false;
    }
    stat.name = line.substr(open + 1, close - open - 1);
    int parent = 0;
    int process_group = 0;
    if (std::sscanf(line.c_str() + close + 2, "%c %d %d", &stat.state, &parent, &process_group) !=
        3) {
        return false;
    }
    stat.parent = parent;
    stat.group = process_group;
    return true;
}

// Whether process `pid` descends from `ancestor`, however many processes lie between.
bool descends_from(pid_t pid, pid_t ancestor)
{
    process_stat stat;
    while (pid > 1 && read_stat(pid, stat)) {
        if (stat.parent == ancestor) {
            return true;
        }
        pid = stat.parent;
    }
    return false;
}

// The first process that `wanted` accepts, looked for until `limit` is over.
template <typename Wanted> pid_t find_process(Wanted wanted, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        if (DIR* processes = opendir("/proc")) {
            while (const dirent* entry = readdir(processes)) {
                const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
                process_stat stat;
                if (pid > 0 && read_stat(pid, stat) && wanted(pid, stat)) {
                    closedir(processes);
                    return pid;
                }
            }
            closedir(processes);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return -1;
}

} // namespace

pid_t find_in_job(const pty_job& job, const std::string& name, std::chrono::milliseconds limit)
{
    const pid_t found = find_process(
        [&](pid_t, const process_stat& stat) {
            return stat.name == name && stat.group == job.leader();
        },
        limit);
    if (found < 0) {
        throw std::runtime_error("no process " + name + " in the job");
    }
    return found;
}

pid_t find_below_job(const pty_job& job, const std::string& name, std::chrono::milliseconds limit)
{
    const pid_t found = find_process(
        [&](pid_t pid, const process_stat& stat) {
            return stat.name == name && (pid == job.leader() || descends_from(pid, job.leader()));
        },
        limit);
    if (found < 0) {
        throw std::runtime_error("no process " + name + " started by the job");
    }
    return found;
}

void await_stopped(pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    process_stat stat;
    while (!read_stat(pid, stat) || stat.state != 'T') {
        if (std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error("process " + std::to_string(pid) + " did not stop");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
