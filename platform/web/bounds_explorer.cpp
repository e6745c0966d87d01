#include "bounds_explorer.hpp"

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "explorer_names.hpp"
#include "print_elements.hpp"

namespace {

// One question a set asked its comparator: are the bytes of `left` less than those of `right`?
struct question
{
    const std::string* left;
    const std::string* right;
    bool answer;
};

// The program's order, std::less<std::string>, that also writes down every question it is asked
// while `asked` points to a list. The set keeps its own copy of the comparator, so the list is
// pointed to, not held.
struct asking_less
{
    std::vector<question>* asked = nullptr;

    bool operator()(const std::string& left, const std::string& right) const
    {
        const bool answer = left < right;
        if (asked != nullptr) {
            asked->push_back({&left, &right, answer});
        }
        return answer;
    }
};

using asking_set = std::set<std::string, asking_less>;

// The answers come from sets of the program's own type; the questions from sets of the same names,
// inserted in the same order (so that their trees have the same shape), that remember them.
struct explored_names
{
    name_set names;
    std::vector<question> asked;
    asking_set asking;

    explicit explored_names(const std::vector<std::string>& inserted)
        : names(inserted.begin(), inserted.end()), asking(asking_less{&asked})
    {
        for (const std::string& name : inserted) {
            asking.insert(name);
        }
    }
};

explored_names gbk_names{explorer_names::gbk_inserted};
explored_names utf8_names{explorer_names::utf8_inserted};

explored_names* set_named(int set)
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

// The position of the element that is the very string `element`, or -1 for the key.
int position_of(const asking_set& names, const std::string* element)
{
    int position = 0;
    for (const std::string& name : names) {
        if (&name == element) {
            return position;
        }
        ++position;
    }
    return -1;
}

} // namespace

extern "C" {

int explorer_size(int set)
{
    const explored_names* explored = set_named(set);
    return explored == nullptr ? -1 : static_cast<int>(explored->names.size());
}

const char* explorer_name(int set, int position, std::size_t* length)
{
    const explored_names* explored = set_named(set);
    if (explored == nullptr || position < 0 ||
        position >= static_cast<int>(explored->names.size())) {
        *length = 0;
        return nullptr;
    }
    const std::string& name = *std::next(explored->names.begin(), position);
    *length = name.size();
    return name.data();
}

int explorer_bounds(int set, const char* key, std::size_t key_length, int* answers)
{
    const explored_names* explored = set_named(set);
    if (explored == nullptr) {
        return -1;
    }
    const name_set& names = explored->names;
    // Each query with a key of its own, as the program asks: a std::string of exactly these bytes.
    answers[0] = position_of(names, names.lower_bound(std::string(key, key_length)));
    answers[1] = position_of(names, names.upper_bound(std::string(key, key_length)));
    const auto range = names.equal_range(std::string(key, key_length));
    answers[2] = position_of(names, range.first);
    answers[3] = position_of(names, range.second);
    return 0;
}

int explorer_questions(int set, int search, const char* key, std::size_t key_length, int* questions,
                       int capacity)
{
    explored_names* explored = set_named(set);
    if (explored == nullptr || (search != explorer_lower_bound && search != explorer_upper_bound)) {
        return -1;
    }
    const std::string asked_for(key, key_length);
    explored->asked.clear();
    if (search == explorer_lower_bound) {
        explored->asking.lower_bound(asked_for);
    } else {
        explored->asking.upper_bound(asked_for);
    }
    int written = 0;
    for (const question& asked : explored->asked) {
        if (written == capacity) {
            break;
        }
        const bool key_first = asked.left == &asked_for;
        const std::string* element = key_first ? asked.right : asked.left;
        questions[3 * written] = position_of(explored->asking, element);
        questions[3 * written + 1] = key_first ? 1 : 0;
        questions[3 * written + 2] = asked.answer ? 1 : 0;
        ++written;
    }
    const int count = static_cast<int>(explored->asked.size());
    explored->asked.clear();
    return count;
}
}
