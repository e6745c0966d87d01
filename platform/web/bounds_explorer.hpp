#pragma once

#include <cstddef>

// What the page asks of a set like the program's second one, for a key that a learner types. The
// program keeps every object of its own a local of main, so these sets are the explorer's own: the
// same type, the same names, once as code page 936 (GBK) bytes and once as UTF-8 bytes.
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

enum explorer_search
{
    explorer_lower_bound = 0,
    explorer_upper_bound = 1
};

// The questions that lower_bound or upper_bound asked the set's comparator for the key's bytes, in
// the order asked, as a set of the same names whose comparator counts and remembers them asks
// them. Each question is three ints in `questions`: the position of the element asked about, 1 if
// the key was the left operand ("key < element?", else "element < key?"), and 1 if the answer was
// yes. Writes at most `capacity` questions and returns how many were asked, or -1 for a set or a
// search that does not exist.
int explorer_questions(int set, int search, const char* key, std::size_t key_length, int* questions,
                       int capacity);
}
