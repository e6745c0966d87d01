#include "child_environment.hpp"

#include <cstring>

extern char** environ;

child_environment::child_environment(const std::string& path)
{
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "PATH=", 5) != 0) {
            entries_.emplace_back(*entry);
        }
    }
    entries_.push_back("PATH=" + path);
    for (std::string& entry : entries_) {
        pointers_.push_back(entry.data());
    }
    pointers_.push_back(nullptr);
}
