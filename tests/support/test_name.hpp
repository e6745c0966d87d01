#pragma once

#include <cctype>
#include <string>

#include <gtest/gtest.h>

// Names each case of a parameterised test after its `label`, in the characters GoogleTest accepts.
struct name_by_label
{
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& case_info) const
    {
        std::string name;
        for (const char* c = case_info.param.label; *c != '\0'; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    }
};
