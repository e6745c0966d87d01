#pragma once

#include <cstddef>

// What the page asks of a set like the program's second one, for a key that a learner types. The
// program keeps every object of its own a local of main, so these sets are the explorer's own: the
// same type, the same five names, once as code page 936 (GBK) bytes and once as UTF-8 bytes.
// Positions count from begin() in ascending order; the set's size stands for end().
extern "C" {

enum explorer_set
{
    explorer_gbk_names = 0,
    explorer_utf8_names = 1
};

// The number of names in the set, or -1 for a set that does not exist.
int explorer_size(int set);

// The bytes of the name at `position` and, through `length`, their number; null past the end.
const char* explorer_name(int set, int position, std::size_t* length);

// The answers of lower_bound, upper_bound and equal_range (first, second) for the key's bytes,
// written as four positions into `answers`. Returns 0, or -1 for a set that does not exist.
int explorer_bounds(int set, const char* key, std::size_t key_length, int* answers);
}
