/*
 * Checks the bytes that print_elements writes, when it flushes them and where it leaves the
 * caller's iterator. A cout_recorder diverts std::cout into a recording_buffer for the length of a
 * test, and the expectations then read the bytes and flush positions from it. The recorder has to
 * exist before print_elements is called, or the output goes to the real stream.
 */
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gbk.hpp"
#include "print_elements.hpp"
#include "test_name.hpp"
#include "utf8_text.hpp"

namespace {

// Keeps what is written and where each flush happened, so a test sees the bytes and the flushes.
class recording_buffer : public std::streambuf
{
public:
    std::string bytes;
    std::vector<std::size_t> flushed_at; // length of `bytes` at each flush

protected:
    // With no put area set, single characters arrive here. An eof argument carries no character,
    // and not_eof turns it into a value that does not signal failure.
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            bytes += traits_type::to_char_type(c);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        bytes.append(s, static_cast<std::size_t>(n));
        return n;
    }
    // Flushing std::cout ends up here; the length so far tells what had been written by then.
    int sync() override
    {
        flushed_at.push_back(bytes.size());
        return 0;
    }
};

// Puts a recording buffer behind std::cout for the life of a test, and the old one back after.
class cout_recorder
{
public:
    cout_recorder() : previous_(std::cout.rdbuf(&buffer_)) {}
    cout_recorder(const cout_recorder&) = delete;
    cout_recorder& operator=(const cout_recorder&) = delete;
    ~cout_recorder() { std::cout.rdbuf(previous_); }
    const recording_buffer& buffer() const { return buffer_; }

private:
    // Must stay declared before previous_: members are initialised in this order, so the buffer is
    // built before std::cout is given its address.
    recording_buffer buffer_;
    std::streambuf* previous_;
};

name_set gbk_set(const std::vector<std::string>& utf8_names)
{
    name_set names;
    for (const std::string& name : utf8_names) {
        names.insert(gbk_from_utf8(name));
    }
    return names;
}

struct listing_case
{
    const char* label;
    name_set names;
    std::string line;
};

std::vector<listing_case> listing_cases()
{
    return {
        {"empty set", {}, "\n"},
        {"one element", {"Anna"}, "\x41\x6E\x6E\x61\x09\x0A"},
        {"Latin names inserted out of order",
         {"Otto", "Anna", "Dora", "Tina", "Lina"},
         "Anna\tDora\tLina\tOtto\tTina\t\n"},
        {"Chinese names in code page 936",
         gbk_set({utf8(u8"杨敏"), utf8(u8"孙杰"), utf8(u8"郭斌"), utf8(u8"马骏"), utf8(u8"陈宇")}),
         gbk_from_utf8(utf8(u8"陈宇\t郭斌\t马骏\t孙杰\t杨敏\t\n"))},
    };
}

class PrintElements : public ::testing::TestWithParam<listing_case>
{
};

TEST_P(PrintElements, WritesOneLineFlushedOnceAtItsEndAndLeavesTheIteratorAtEnd)
{
    const listing_case& example = GetParam();
    cout_recorder recorder;
    // Holds no position yet, so print_elements must assign it before reading it.
    name_set::const_iterator it;

    print_elements(it, example.names);

    EXPECT_EQ(recorder.buffer().bytes, example.line);
    // Exactly one flush, after the newline: for "Anna" the line has six bytes, so the list must be
    // {6}; an earlier or extra flush would change it.
    EXPECT_EQ(recorder.buffer().flushed_at, std::vector<std::size_t>{example.line.size()});
    EXPECT_TRUE(it == example.names.end());
}

INSTANTIATE_TEST_SUITE_P(Listings, PrintElements, ::testing::ValuesIn(listing_cases()),
                         name_by_label{});

TEST(PrintElementsTwice, StartsAgainFromTheBeginningWhateverTheIteratorHeld)
{
    const name_set names{"Otto", "Anna", "Dora"};
    cout_recorder recorder;
    // Starts at the last element, and the second call gets the iterator at end(). A listing that
    // continued from there would lack names; two full ones of 16 bytes flush at 16 and 32.
    name_set::const_iterator it = names.find("Otto");

    print_elements(it, names);
    print_elements(it, names);

    const std::string line = "Anna\tDora\tOtto\t\n";
    EXPECT_EQ(recorder.buffer().bytes, line + line);
    EXPECT_EQ(recorder.buffer().flushed_at,
              (std::vector<std::size_t>{line.size(), 2 * line.size()}));
    EXPECT_TRUE(it == names.end());
}

} // namespace
