#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_output.hpp"
#include "gbk.hpp"
#include "run_program.hpp"

namespace {

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

int exit_status(const run_result& result)
{
    return WIFEXITED(result.wait_status) ? WEXITSTATUS(result.wait_status) : -1;
}

run_request demo_run()
{
    return {demo_program(), path_with_pause()};
}

// The expected output is written in code page 936 like the program's; decoding it independently
// means a wrong byte cannot hide in both the program and the file.
TEST(ExpectedOutput, SaysInCodePage936WhatTheDemonstrationShows)
{
    const std::vector<std::string> utf8_lines = {
        u8"输出name1中各个元素：\n",
        u8"Anna\tDora\tLina\tOtto\tTina\t\n",
        u8"输出name2中各个元素：\n",
        u8"陈宇\t郭斌\t马骏\t孙杰\t杨敏\t\n",
        u8"输出name2中第一个不小于郭斌的元素：\n",
        u8"郭斌\n",
        u8"输出name2中第一个大于郭斌的元素：\n",
        u8"马骏\n",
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

TEST(Program, WritesTheExpectedBytesAndExitsZero)
{
    const run_result result = run_program(demo_run());

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.output, expected_output());
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(exit_status(result), 0);
}

// Headings are not flushed: each listing line and each answer leaves together with the heading
// before it, in exactly one write.
TEST(Program, MakesOneWritePerListingAndPerAnswer)
{
    run_request request = demo_run();
    request.output = output_kind::packets;

    const run_result result = run_program(request);

    ASSERT_TRUE(result.finished);
    const std::vector<std::string> lines = lines_of(expected_output());
    ASSERT_EQ(lines.size(), 8U);
    EXPECT_EQ(result.writes, (std::vector<std::string>{lines[0] + lines[1], lines[2] + lines[3],
                                                       lines[4] + lines[5], lines[6] + lines[7]}));
    EXPECT_EQ(exit_status(result), 0);
}

TEST(Program, WithoutPauseOnThePathStillWritesEverythingAndExitsZero)
{
    run_request request = demo_run();
    request.path = testing::TempDir(); // a directory with no pause in it

    const run_result result = run_program(request);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.output, expected_output());
    EXPECT_NE(result.errors.find("pause: not found"), std::string::npos) << result.errors;
    EXPECT_EQ(exit_status(result), 0);
}

} // namespace
