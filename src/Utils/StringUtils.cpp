#include "Utils/StringUtils.h"

#include "engine/platform/Clock.h"
#include "engine/platform/DateText.h"

namespace {

// The regular-expression class \s in the classic locale. Bytes of multi-byte
// UTF-8 characters never belong to it.
bool IsRegexSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// The same result as replacing the regular expression \s+ with " ", written
// as one linear pass: the standard library's regex matcher recurses once per
// character of a run and overflows the stack on long runs (a hundred thousand
// spaces is enough).
std::string StringUtils::ReduceWhiteSpace(const std::string& str) {
    std::string out;
    out.reserve(str.size());
    bool inRun = false;
    for (const char c : str) {
        if (IsRegexSpace(c)) {
            if (!inRun) out += ' ';
            inRun = true;
        } else {
            out += c;
            inRun = false;
        }
    }
    return out;
}

bool StringUtils::IsImage(const std::string& str) {
    for (const char* extension : {"jpg", "png", "JPG", "PNG"}) {
        if (str.find(extension) != std::string::npos) return true;
    }
    return false;
}

engine::DateTime StringUtils::ToDateTime(const std::string& str) {
    engine::DateTime value;
    if (engine::DateText::Parse(str, value)) return value;
    return engine::Clock::Now();
}

engine::DateTime StringUtils::ToDateTime(const std::optional<std::string>& str) {
    return str ? ToDateTime(*str) : engine::DateTime::MinValue();
}

engine::DateTime StringUtils::ToDateTime(const char* str) {
    return str ? ToDateTime(std::string(str)) : engine::DateTime::MinValue();
}
