#pragma once

#include <string>
#include <vector>

// The test's own environment with PATH replaced and any further `settings` ("NAME=value") put in
// place of the variables of the same name, in the form execve(2) takes. Everything else, the
// sanitizers' options included, reaches the child unchanged.
class child_environment
{
public:
    explicit child_environment(const std::string& path,
                               const std::vector<std::string>& settings = {});
    child_environment(const child_environment&) = delete;
    child_environment& operator=(const child_environment&) = delete;

    char** envp() { return pointers_.data(); }

private:
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};
