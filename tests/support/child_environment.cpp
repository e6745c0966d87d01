/*
 * Merges the inherited environment with the replacements: inherited entries whose names are not
 * replaced come first, then the replacements, PATH among them.
 */
#include "child_environment.hpp"

#include <algorithm>
#include <string_view>

extern char** environ;

namespace {

std::string_view name_of(std::string_view entry)
{
    // Without an '=', find gives npos and the whole entry counts as the name.
    return entry.substr(0, entry.find('='));
}

} // namespace

child_environment::child_environment(const std::string& path,
                                     const std::vector<std::string>& settings)
{
    std::vector<std::string> replacements = settings;
    replacements.push_back("PATH=" + path);
    const auto replaced = [&](std::string_view entry) {
        return std::any_of(replacements.begin(), replacements.end(),
                           [&](const std::string& r) { return name_of(r) == name_of(entry); });
    };
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!replaced(*entry)) {
            entries_.emplace_back(*entry);
        }
    }
    entries_.insert(entries_.end(), replacements.begin(), replacements.end());
    // Only now is entries_ complete; a later insertion could reallocate it and leave these
    // pointers dangling.
    for (std::string& entry : entries_) {
        pointers_.push_back(entry.data());
    }
    pointers_.push_back(nullptr);
}
