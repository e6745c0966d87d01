/*
 * Builds argv from owned copies of the words.
 */
#include "argument_vector.hpp"

argument_vector::argument_vector(const std::string& program,
                                 const std::vector<std::string>& arguments)
    : words_{program}
{
    words_.insert(words_.end(), arguments.begin(), arguments.end());
    // Pointers are taken last, since growing words_ could move the strings.
    for (std::string& word : words_) {
        pointers_.push_back(word.data());
    }
    pointers_.push_back(nullptr);
}
