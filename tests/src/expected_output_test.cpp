#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_output.hpp"
#include "gbk.hpp"
#include "utf8_text.hpp"

namespace {

// The expected output is written in code page 936 like the program's; decoding it independently
// means a wrong byte cannot hide in both the program and the file.
TEST(ExpectedOutput, SaysInCodePage936WhatTheDemonstrationShows)
{
    const std::vector<std::string> utf8_lines = {
        utf8(u8"输出name1中各个元素：\n"),
        utf8(u8"Anna\tDora\tLina\tOtto\tTina\t\n"),
        utf8(u8"输出name2中各个元素：\n"),
        utf8(u8"陈宇\t郭斌\t马骏\t孙杰\t杨敏\t\n"),
        utf8(u8"输出name2中第一个不小于郭斌的元素：\n"),
        utf8(u8"郭斌\n"),
        utf8(u8"输出name2中第一个大于郭斌的元素：\n"),
        utf8(u8"马骏\n"),
    };
    const std::vector<std::string> gbk_lines = lines_of(expected_output());
    ASSERT_EQ(gbk_lines.size(), utf8_lines.size());
    for (std::size_t i = 0; i < gbk_lines.size(); ++i) {
        EXPECT_EQ(utf8_from_gbk(gbk_lines[i]), utf8_lines[i]) << "line " << i + 1;
    }
}

TEST(ExpectedOutput, HeadingsUseTheFullWidthColonBytes)
{
    for (const std::string& line : lines_of(expected_output())) {
        if (line.find("name") != std::string::npos) {
            EXPECT_EQ(line.substr(line.size() - 3), "\xA3\xBA\n") << utf8_from_gbk(line);
        }
    }
}

} // namespace
