// The answers that the web page's tests expect for each key of bound-keys.tsv, checked here against
// a set of the program's type in a native build, its keys and names encoded by the system's own
// converter: the page must agree with the machine, not with its own code.
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gbk.hpp"
#include "print_elements.hpp"
#include "utf8_text.hpp"

namespace {

// Each row of the table becomes one test case. The rows are read and split at tabs before any test
// runs, so an unreadable file or a malformed row stops the run instead of dropping a case. A case
// puts the same names into one set as GBK and into another as UTF-8, looks the row's key up in
// both, and compares the bounds, turned back into UTF-8 text, with the row's columns.
struct key_row
{
    std::string label;
    std::string key; // UTF-8
    std::string gbk_lower, gbk_upper, utf8_lower, utf8_upper;
};

std::vector<std::string> fields_of(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) {
        fields.push_back(field);
    }
    // getline yields nothing after a final tab: "a\tb\t" gives "a" and "b", and the empty third
    // field is added here. Without it a row whose last column is empty would fail the six-field
    // check.
    if (!line.empty() && line.back() == '\t') {
        fields.emplace_back();
    }
    return fields;
}

std::vector<key_row> rows_of_the_table()
{
    std::ifstream in(BOUND_KEYS_FILE, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " BOUND_KEYS_FILE);
    }
    std::vector<key_row> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::vector<std::string> f = fields_of(line);
        // Guards the indexing below, which takes the fields in the order key_row declares them.
        if (f.size() != 6) {
            throw std::runtime_error("a row of " BOUND_KEYS_FILE " without six fields: " + line);
        }
        rows.push_back({f[0], f[1], f[2], f[3], f[4], f[5]});
    }
    return rows;
}

const std::vector<std::string>& names_in_utf8()
{
    // Static, so that the reference outlives the call and separate calls for begin() and end()
    // give iterators into one vector.
    static const std::vector<std::string> names = {utf8(u8"杨敏"), utf8(u8"孙杰"), utf8(u8"郭斌"),
                                                   utf8(u8"马骏"), utf8(u8"陈宇")};
    return names;
}

// What an answer of `names` is called in the table: its element as UTF-8, or end().
template <typename Decode>
std::string called(const name_set& names, name_set::const_iterator it, Decode decode)
{
    return it == names.end() ? std::string("end()") : decode(*it);
}

class BoundKeys : public ::testing::TestWithParam<key_row>
{
};

TEST_P(BoundKeys, AreAnsweredByANativeSetAsTheTableSays)
{
    const key_row& row = GetParam();
    const auto same = [](const std::string& text) { return text; };

    name_set gbk_names;
    for (const std::string& name : names_in_utf8()) {
        gbk_names.insert(gbk_from_utf8(name));
    }
    std::string gbk_key;
    bool in_gbk = true;
    // Only the key's conversion may fail; a name that cannot be converted throws outside this
    // block and fails the test.
    try {
        gbk_key = gbk_from_utf8(row.key);
    } catch (const std::runtime_error&) {
        in_gbk = false;
    }
    if (in_gbk) {
        const auto lower = gbk_names.lower_bound(gbk_key);
        const auto upper = gbk_names.upper_bound(gbk_key);
        EXPECT_EQ(called(gbk_names, lower, utf8_from_gbk), row.gbk_lower);
        EXPECT_EQ(called(gbk_names, upper, utf8_from_gbk), row.gbk_upper);
        // Compares positions, not text: for an absent key both ends must be the same iterator.
        EXPECT_EQ(gbk_names.equal_range(gbk_key), std::make_pair(lower, upper));
    } else {
        EXPECT_EQ(row.gbk_lower, "not in GBK");
        EXPECT_EQ(row.gbk_upper, "not in GBK");
    }

    // Checked for every row, even when GBK cannot hold the key.
    const name_set utf8_names(names_in_utf8().begin(), names_in_utf8().end());
    const auto lower = utf8_names.lower_bound(row.key);
    const auto upper = utf8_names.upper_bound(row.key);
    EXPECT_EQ(called(utf8_names, lower, same), row.utf8_lower);
    EXPECT_EQ(called(utf8_names, upper, same), row.utf8_upper);
    EXPECT_EQ(utf8_names.equal_range(row.key), std::make_pair(lower, upper));
}

INSTANTIATE_TEST_SUITE_P(Table, BoundKeys, ::testing::ValuesIn(rows_of_the_table()),
                         [](const ::testing::TestParamInfo<key_row>& row_info) {
                             // Labels must differ in more than punctuation: "a-b" and "a b" both
                             // become "a_b", and GoogleTest rejects duplicate names.
                             std::string name;
                             for (const char c : row_info.param.label) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

} // namespace
