#pragma once

#include <string>
#include <vector>

// A program and its arguments in the form execve(2) takes, made before a fork so that the child
// needs no allocation.
class argument_vector
{
public:
    argument_vector(const std::string& program, const std::vector<std::string>& arguments);
    argument_vector(const argument_vector&) = delete;
    argument_vector& operator=(const argument_vector&) = delete;

    const char* program() const { return words_.front().c_str(); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};
