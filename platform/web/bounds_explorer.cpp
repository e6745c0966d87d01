#include "bounds_explorer.hpp"

#include <iterator>
#include <string>

#include "print_elements.hpp"

namespace {

// In the order in which the program inserts them.
const name_set gbk_names{
    "\xD1\xEE\xC3\xF4", // 杨敏
    "\xCB\xEF\xBD\xDC", // 孙杰
    "\xB9\xF9\xB1\xF3", // 郭斌
    "\xC2\xED\xBF\xA5", // 马骏
    "\xB3\xC2\xD3\xEE", // 陈宇
};

const name_set utf8_names{
    "\xE6\x9D\xA8"  // 杨
    "\xE6\x95\x8F", // 敏
    "\xE5\xAD\x99"  // 孙
    "\xE6\x9D\xB0", // 杰
    "\xE9\x83\xAD"  // 郭
    "\xE6\x96\x8C", // 斌
    "\xE9\xA9\xAC"  // 马
    "\xE9\xAA\x8F", // 骏
    "\xE9\x99\x88"  // 陈
    "\xE5\xAE\x87", // 宇
};

const name_set* set_named(int set)
{
    switch (set) {
    case explorer_gbk_names:
        return &gbk_names;
    case explorer_utf8_names:
        return &utf8_names;
    default:
        return nullptr;
    }
}

int position_of(const name_set& names, name_set::const_iterator it)
{
    return static_cast<int>(std::distance(names.begin(), it));
}

} // namespace

extern "C" {

int explorer_size(int set)
{
    const name_set* names = set_named(set);
    return names == nullptr ? -1 : static_cast<int>(names->size());
}

const char* explorer_name(int set, int position, std::size_t* length)
{
    const name_set* names = set_named(set);
    if (names == nullptr || position < 0 || position >= static_cast<int>(names->size())) {
        *length = 0;
        return nullptr;
    }
    const std::string& name = *std::next(names->begin(), position);
    *length = name.size();
    return name.data();
}

int explorer_bounds(int set, const char* key, std::size_t key_length, int* answers)
{
    const name_set* names = set_named(set);
    if (names == nullptr) {
        return -1;
    }
    // Each query with a key of its own, as the program asks: a std::string of exactly these bytes.
    answers[0] = position_of(*names, names->lower_bound(std::string(key, key_length)));
    answers[1] = position_of(*names, names->upper_bound(std::string(key, key_length)));
    const auto range = names->equal_range(std::string(key, key_length));
    answers[2] = position_of(*names, range.first);
    answers[3] = position_of(*names, range.second);
    return 0;
}
}
