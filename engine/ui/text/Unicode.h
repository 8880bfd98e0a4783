#pragma once
// The character-level facts the text engine needs: UTF-8 decoding and
// encoding, the writing system of a character, and where lines may break.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

// Writing systems that the engine splits text by: each run of one script is
// shaped on its own and may be drawn with its own font.
enum class Script {
    Common,  // spaces, digits, punctuation: they take the script of their neighbours
    Latin,
    Greek,
    Cyrillic,
    Arabic,
    Hebrew,
    Han,
    Hangul,
    Kana,  // hiragana and katakana
    Other,
};

// The ISO 15924 tag the shaper is given for a script ("Latn", "Arab", ...).
const char* ScriptTag(Script script);
const char* ScriptName(Script script);

// The script of one character (Common for neutral and combining characters).
Script ScriptOf(char32_t c);

// Invalid bytes decode as U+FFFD, one per byte.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t c);
std::string EncodeUtf8(std::u32string_view text);

bool IsWhiteSpace(char32_t c);
// Characters drawn with no glyph of their own (controls, joiners, marks
// that set direction, variation selectors): no font needs to provide them.
bool IsIgnorable(char32_t c);
// Combining marks, which stay with the character before them.
bool IsMark(char32_t c);
// Whether a line may break between a and b (b follows a): after white
// space, and around ideographs and kana, except before closing and after
// opening punctuation.
bool CanBreakBetween(char32_t a, char32_t b);

}  // namespace engine::text
