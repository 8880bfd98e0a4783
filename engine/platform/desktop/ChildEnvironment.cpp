/*
 * Copies the kept entries of environ into owned strings, then lays a null-terminated pointer array
 * over them.
 */
#include "engine/platform/desktop/ChildEnvironment.h"

extern char** environ;

namespace engine {

bool ChildEnvironment::IsWithheld(std::string_view name) { return name.starts_with("PARCEL_GA_"); }

ChildEnvironment::ChildEnvironment() {
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        if (IsWithheld(text.substr(0, text.find('=')))) continue;
        entries_.emplace_back(text);
    }
    // Pointers are taken once entries_ has stopped growing, because a reallocation would move the
    // strings and leave them dangling.
    pointers_.reserve(entries_.size() + 1);
    for (std::string& entry : entries_) pointers_.push_back(entry.data());
    pointers_.push_back(nullptr);
}

}  // namespace engine
