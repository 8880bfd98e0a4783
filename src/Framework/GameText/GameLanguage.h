#pragma once

#include "engine/reflect/FieldOps.h"

namespace Framework::GameText {

// Stored as its integer in the player record; also the order of the
// per-language fields of texts and fonts.
enum class GameLanguage {
    English = 0,
    Korean = 1,
    ChineseSimplified = 2,
    ChineseTraditional = 3,
    Japanese = 4,
    French = 5,
    German = 6,
    Spanish = 7,
    Portugues = 8,
    Italian = 9,
    Russian = 10,
    Arabic = 11,
};

inline constexpr int kGameLanguageCount = 12;

// Whether the language reads right to left (Arabic).
inline constexpr bool IsRightToLeft(GameLanguage language) { return language == GameLanguage::Arabic; }

// The enumerator's name, e.g. "English"; "" for a value outside the enumeration.
const char* GameLanguageName(GameLanguage language);

}  // namespace Framework::GameText

// The player record keeps the language as its number.
template <>
struct engine::reflect::FieldOps<Framework::GameText::GameLanguage>
    : engine::reflect::NumberedEnumOps<Framework::GameText::GameLanguage, Framework::GameText::kGameLanguageCount> {};
