#pragma once
// Case mapping of UTF-8 text by the Unicode rules (one character to one
// character, as the simple case mappings do: Latin, Greek, Cyrillic and
// the other cased scripts; scripts without case stay as they are).

#include <string>

namespace engine::text {

std::string ToUpper(const std::string& utf8);
std::string ToLower(const std::string& utf8);

}  // namespace engine::text
