/*
 * Converts between UTF-8 and code points and classifies single characters for splitting text and
 * wrapping lines. Scripts and marks are looked up in HarfBuzz's default Unicode functions, while
 * white space, ignorable characters and break punctuation are fixed ranges kept here.
 * CanBreakBetween combines these tests into one answer for a pair of neighbours. The functions
 * share no state of their own.
 */
#include "engine/ui/text/Unicode.h"

#include <hb.h>

namespace engine::text {

// Common and Other both fall through to Zyyy, so the shaper is told no particular script for them.
// The switch has no default, which lets a compiler warn about a script added without a tag.
const char* ScriptTag(Script script) {
    switch (script) {
        case Script::Latin: return "Latn";
        case Script::Greek: return "Grek";
        case Script::Cyrillic: return "Cyrl";
        case Script::Arabic: return "Arab";
        case Script::Hebrew: return "Hebr";
        case Script::Han: return "Hani";
        case Script::Hangul: return "Hang";
        case Script::Kana: return "Kana";
        case Script::Common:
        case Script::Other: break;
    }
    return "Zyyy";
}

const char* ScriptName(Script script) {
    switch (script) {
        case Script::Common: return "Common";
        case Script::Latin: return "Latin";
        case Script::Greek: return "Greek";
        case Script::Cyrillic: return "Cyrillic";
        case Script::Arabic: return "Arabic";
        case Script::Hebrew: return "Hebrew";
        case Script::Han: return "Han";
        case Script::Hangul: return "Hangul";
        case Script::Kana: return "Kana";
        case Script::Other: break;
    }
    return "Other";
}

// Inherited and unknown characters count as Common, so a combining mark does not bring in a script
// of its own. Hiragana and katakana share one value, and scripts without a case, such as Thai,
// become Other.
Script ScriptOf(char32_t c) {
    switch (hb_unicode_script(hb_unicode_funcs_get_default(), c)) {
        case HB_SCRIPT_COMMON:
        case HB_SCRIPT_INHERITED:
        case HB_SCRIPT_UNKNOWN: return Script::Common;
        case HB_SCRIPT_LATIN: return Script::Latin;
        case HB_SCRIPT_GREEK: return Script::Greek;
        case HB_SCRIPT_CYRILLIC: return Script::Cyrillic;
        case HB_SCRIPT_ARABIC: return Script::Arabic;
        case HB_SCRIPT_HEBREW: return Script::Hebrew;
        case HB_SCRIPT_HAN: return Script::Han;
        case HB_SCRIPT_HANGUL: return Script::Hangul;
        case HB_SCRIPT_HIRAGANA:
        case HB_SCRIPT_KATAKANA: return Script::Kana;
        default: return Script::Other;
    }
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length; a stray continuation byte gives 0 and is
        // invalid. For E2 82 AC the length is 3 and c starts as 0x2, then becomes 0x82 and finally
        // 0x20AC.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        // This bound is checked before the loop reads on, so a sequence cut off at the end of the
        // text never reads past it.
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (next & 0x3F);
        }
        if (valid) {
            // Overlong forms, surrogates and values past U+10FFFF are not characters.
            static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
            // The minimum is indexed by length: C0 80 decodes to 0, below the 0x80 that two bytes
            // must reach, and is rejected.
            if (c < kMinimum[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) valid = false;
        }
        if (!valid) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, whatever length the lead announced, so a good character
            // after a broken one survives: E2 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Picks the shortest form for c, so 0x20AC becomes E2 82 AC. The value is not checked: the caller
// must pass a valid character.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

// The no-break space 0xA0 and the figure space 0x2007 are left out because lines may break after
// white space. Line feeds do not count either.
bool IsWhiteSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x1680 || (c >= 0x2000 && c <= 0x200A && c != 0x2007) || c == 0x205F ||
           c == 0x3000;
}

// The range below 0x20 includes tab, which is therefore both ignorable and white space.
bool IsIgnorable(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF || (c >= 0xE0100 && c <= 0xE01EF);
}

bool IsMark(char32_t c) {
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
        default: return false;
    }
}

namespace {
// The two ranges add CJK punctuation and full-width forms, many of which have the script Common
// and would be missed by ScriptOf alone.
bool IsIdeographic(char32_t c) {
    const Script script = ScriptOf(c);
    return script == Script::Han || script == Script::Kana || (c >= 0x3000 && c <= 0x303F) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

// Characters a line should not start with.
bool IsClosing(char32_t c) {
    // Besides brackets and stops, the list holds small kana, the long vowel mark 0x30FC and the
    // iteration mark 0x3005, which belong to the character before them.
    switch (c) {
        case ')': case ']': case '}': case ',': case '.': case '!': case '?': case ':': case ';':
        case 0x3001: case 0x3002: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011:
        case 0x3015: case 0x3017: case 0x3019: case 0x301B: case 0x30FC: case 0x30FB: case 0x3005:
        case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083:
        case 0x3085: case 0x3087: case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7: case 0x30A9:
        case 0x30C3: case 0x30E3: case 0x30E5: case 0x30E7:
        case 0xFF01: case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F:
        case 0xFF3D: case 0xFF5D: return true;
        default: return false;
    }
}

// Characters a line should not end with.
bool IsOpening(char32_t c) {
    switch (c) {
        case '(': case '[': case '{':
        case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0x3014: case 0x3016:
        case 0x3018: case 0x301A: case 0xFF08: case 0xFF3B: case 0xFF5B: return true;
        default: return false;
    }
}
}  // namespace

// The order of the tests matters: the no-break characters come first and win even beside a space
// or an ideograph.
bool CanBreakBetween(char32_t a, char32_t b) {
    if (b == 0xA0 || a == 0xA0 || b == 0x2060 || a == 0x2060) return false;  // no-break space, word joiner
    if (IsMark(b)) return false;
    // In a row of spaces only the last one allows a break, so "a", two spaces and "b" can break
    // only before "b".
    if (IsWhiteSpace(a)) return !IsWhiteSpace(b);
    if (IsWhiteSpace(b)) return false;
    // Two Han characters may part, but not a Han character and a following 0x3002. Pairs of Latin
    // letters or of Hangul syllables fall through to false and stay together.
    if (IsIdeographic(a) || IsIdeographic(b)) return !IsClosing(b) && !IsOpening(a);
    return false;
}

}  // namespace engine::text
