#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_output.hpp"
#include "gbk.hpp"
#include "print_elements.hpp"
#include "test_name.hpp"
#include "utf8_text.hpp"

namespace {

std::vector<std::string> in_order(const name_set& names)
{
    return {names.begin(), names.end()};
}

struct order_case
{
    const char* label;
    std::vector<std::string> inserted;
    std::vector<std::string> ordered;
};

// char is signed on the machines we build for, so a byte of 0x80 or more compared as char would
// sort before ASCII. The cases that put such a byte and an ASCII one at the same place ("high byte
// after ASCII", "trail bytes either side of 0x80, ...", "duplicates held once") fail unless the set
// compares bytes as unsigned values; the others pin the order among high bytes and of prefixes.
class NameSetOrder : public ::testing::TestWithParam<order_case>
{
};

TEST_P(NameSetOrder, HoldsEachByteStringOnceInAscendingUnsignedByteOrder)
{
    const order_case& example = GetParam();
    const name_set names(example.inserted.begin(), example.inserted.end());
    EXPECT_EQ(in_order(names), example.ordered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameSetOrder,
    ::testing::Values(
        // 陈 B3 C2
        order_case{"high byte after ASCII", {"\xB3\xC2", "\x7F", "z"}, {"z", "\x7F", "\xB3\xC2"}},
        // 杨敏 D1 EE C3 F4, 孙杰 CB EF BD DC, 郭斌 B9 F9 B1 F3, 马骏 C2 ED BF A5, 陈宇 B3 C2 D3 EE
        order_case{"lead bytes of Chen Guo Ma Sun Yang, B3 B9 C2 CB D1",
                   {"\xD1\xEE\xC3\xF4", "\xCB\xEF\xBD\xDC", "\xB9\xF9\xB1\xF3", "\xC2\xED\xBF\xA5",
                    "\xB3\xC2\xD3\xEE"},
                   {"\xB3\xC2\xD3\xEE", "\xB9\xF9\xB1\xF3", "\xC2\xED\xBF\xA5", "\xCB\xEF\xBD\xDC",
                    "\xD1\xEE\xC3\xF4"}},
        // 郭 B9 F9, 埂 B9 A1
        order_case{"trail byte decides, Geng before Guo",
                   {"\xB9\xF9", "\xB9\xA1"},
                   {"\xB9\xA1", "\xB9\xF9"}},
        // GBK's trail bytes run from 0x40 up, past 0x80: 亐 81 80, 亊 81 7E.
        order_case{"trail bytes either side of 0x80, shi before yu",
                   {"\x81\x80", "\x81\x7E"},
                   {"\x81\x7E", "\x81\x80"}},
        order_case{"proper prefix first", {"Anna", "An", "Ann"}, {"An", "Ann", "Anna"}},
        // 郭 B9 F9, 郭斌 B9 F9 B1 F3
        order_case{"prefix of high bytes first, Guo before Guo Bin",
                   {"\xB9\xF9\xB1\xF3", "\xB9\xF9"},
                   {"\xB9\xF9", "\xB9\xF9\xB1\xF3"}},
        order_case{"empty string first", {"Anna", ""}, {"", "Anna"}},
        order_case{"duplicates held once",
                   {"Otto", "Anna", "Otto", "\xB9\xF9\xB1\xF3", "\xB9\xF9\xB1\xF3"},
                   {"Anna", "Otto", "\xB9\xF9\xB1\xF3"}}),
    name_by_label{});

// The bytes the program stores are those that code page 936 gives these names, by an independent
// encoder: the program lists them in its output, which must equal the expected output byte for byte
// (program_output_test), and there they are, in name2's listing.
TEST(ChineseNames, AreStoredAsTheirCodePage936Bytes)
{
    std::string encoded;
    for (const std::string& name :
         {utf8(u8"陈宇"), utf8(u8"郭斌"), utf8(u8"马骏"), utf8(u8"孙杰"), utf8(u8"杨敏")}) {
        encoded += gbk_from_utf8(name) + "\t";
    }
    const std::vector<std::string> lines = lines_of(expected_output());
    ASSERT_GE(lines.size(), 4U);
    EXPECT_EQ(lines[3], encoded + "\n") << "name2's listing";
}

struct bound_case
{
    const char* label;
    std::string key_utf8;
    std::optional<std::string> lower_utf8; // nullopt: end()
    std::optional<std::string> upper_utf8;
};

// lower_bound: first element not less than the key; upper_bound: first element greater.
class NameSetBounds : public ::testing::TestWithParam<bound_case>
{
};

TEST_P(NameSetBounds, FindTheFirstElementNotLessAndTheFirstGreater)
{
    const bound_case& example = GetParam();
    name_set names;
    for (const std::string& name :
         {utf8(u8"杨敏"), utf8(u8"孙杰"), utf8(u8"郭斌"), utf8(u8"马骏"), utf8(u8"陈宇")}) {
        names.insert(gbk_from_utf8(name));
    }
    const std::string key = gbk_from_utf8(example.key_utf8);

    const auto expect_at = [&](name_set::const_iterator found,
                               const std::optional<std::string>& expected) {
        if (!expected) {
            EXPECT_TRUE(found == names.end());
        } else {
            ASSERT_TRUE(found != names.end());
            EXPECT_EQ(utf8_from_gbk(*found), *expected);
        }
    };
    expect_at(names.lower_bound(key), example.lower_utf8);
    expect_at(names.upper_bound(key), example.upper_utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NameSetBounds,
    ::testing::Values(
        bound_case{"key in the middle", utf8(u8"郭斌"), utf8(u8"郭斌"), utf8(u8"马骏")},
        bound_case{"least key", utf8(u8"陈宇"), utf8(u8"陈宇"), utf8(u8"郭斌")},
        bound_case{"key a proper prefix", utf8(u8"郭"), utf8(u8"郭斌"), utf8(u8"郭斌")},
        bound_case{"greatest key", utf8(u8"杨敏"), utf8(u8"杨敏"), std::nullopt},
        bound_case{"key above all", utf8(u8"张"), std::nullopt, std::nullopt}),
    name_by_label{});

} // namespace
