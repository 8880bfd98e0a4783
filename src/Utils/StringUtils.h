#pragma once
// Small text helpers.

#include <optional>
#include <string>

#include "engine/platform/DateTime.h"

class StringUtils {
public:
    StringUtils() = delete;

    // Every run of white space (the regular-expression class \s: space, tab,
    // line feed, vertical tab, form feed, carriage return) becomes one space.
    // Leading and trailing runs become one space each; nothing is trimmed.
    static std::string ReduceWhiteSpace(const std::string& str);

    // Whether str contains "jpg", "png", "JPG" or "PNG"; other mixes of case
    // do not count.
    static bool IsImage(const std::string& str);

    // The date-time that a date text denotes ("MM/dd/yyyy HH:mm:ss" and the
    // lenient forms engine::DateText reads). Any text that does not read, the
    // empty text included, gives the tamper-resistant clock's current time;
    // an absent text (nullopt, or a null pointer) gives the earliest
    // date-time.
    static engine::DateTime ToDateTime(const std::string& str);
    static engine::DateTime ToDateTime(const std::optional<std::string>& str);
    static engine::DateTime ToDateTime(const char* str);
};
