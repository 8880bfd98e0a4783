/*
 * Decodes UTF-8 to code points, maps each through the C library's wide-character functions and
 * encodes the result again; ToUpper and ToLower differ only in the function they pass.
 */
#include "engine/ui/text/TextCase.h"

#include <locale.h>
#include <wctype.h>

#include <cwctype>

#include "engine/ui/text/Unicode.h"

namespace engine::text {
namespace {

// A UTF-8 character-type locale for the C library's case tables; the
// process's own locale may be "C", which maps ASCII only.
locale_t CaseLocale() {
    // Takes the first locale name the system knows, once per process, and never frees it. Null
    // when none exists.
    static const locale_t locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0))) return l;
        return static_cast<locale_t>(0);
    }();
    return locale;
}

template <class Map>
std::string MapCase(const std::string& utf8, Map map) {
    const locale_t locale = CaseLocale();
    std::string out;
    out.reserve(utf8.size());
    for (char32_t c : DecodeUtf8(utf8)) {
        char32_t mapped = c;
        // Without a locale only ASCII is mapped: 'a' still becomes 'A', but U+00E9 stays as it is
        // rather than depend on the process's locale.
        if (locale)
            mapped = static_cast<char32_t>(map(static_cast<wint_t>(c), locale));
        else if (c < 0x80)
            mapped = static_cast<char32_t>(map(static_cast<wint_t>(c), locale));
        AppendUtf8(out, mapped);
    }
    return out;
}

}  // namespace

std::string ToUpper(const std::string& utf8) {
    return MapCase(utf8, [](wint_t c, locale_t l) { return l ? towupper_l(c, l) : std::towupper(c); });
}

std::string ToLower(const std::string& utf8) {
    return MapCase(utf8, [](wint_t c, locale_t l) { return l ? towlower_l(c, l) : std::towlower(c); });
}

}  // namespace engine::text
