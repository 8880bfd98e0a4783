/*
 * Writes a date-time in one fixed text form and reads that form and an ISO form back. Parse skips
 * leading white space, picks one of the two readers by the character after the first four, and
 * lets it move a Reader cursor over the text. The readers check only the shape of the text; Build
 * then checks the ranges and is the one place that sets the result.
 */
#include "engine/platform/DateText.h"

#include <cstdio>

namespace engine {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the text being read.
struct Reader {
    // A view, not a copy: the caller's text must outlive the Reader.
    std::string_view text;
    std::size_t at = 0;

    bool done() const { return at == text.size(); }
    bool Take(char c) {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    // Reads between minDigits and maxDigits decimal digits.
    bool Number(int minDigits, int maxDigits, int& value) {
        int count = 0;
        value = 0;
        while (count < maxDigits && at < text.size() && IsDigit(text[at])) {
            value = value * 10 + (text[at] - '0');
            ++at;
            ++count;
        }
        // A longer run of digits is no field of this form.
        if (at < text.size() && IsDigit(text[at])) return false;
        // An empty run of digits ends here with a count of 0 and fails. The limit of four digits
        // used in this code keeps value far from overflow.
        return count >= minDigits;
    }
    // Tells whether there was any space, which ParseInvariant uses to demand a gap between date
    // and time.
    bool SkipSpaces() {
        const std::size_t start = at;
        while (at < text.size() && IsSpace(text[at])) ++at;
        return at > start;
    }
};

// 2024 and 2000 are leap years, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool Build(int year, int month, int day, int hour, int minute, int second, DateTime& out) {
    // The month must be checked before the day, because DaysInMonth uses it as an array index.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    // No lower bounds are needed: Number reads no sign, so the fields cannot be negative.
    if (hour > 23 || minute > 59 || second > 59) return false;
    out = DateTime::FromCalendar(year, month, day, hour, minute, second);
    return true;
}

// "M/d/yyyy[ H:m[:s]]", the rest of the text after the leading white space.
bool ParseInvariant(Reader& r, int& year, int& month, int& day, int& hour, int& minute, int& second) {
    if (!r.Number(1, 2, month) || !r.Take('/') || !r.Number(1, 2, day) || !r.Take('/') || !r.Number(4, 4, year))
        return false;
    hour = minute = second = 0;
    // Without a space the text must end here: "3/7/2026" passes as midnight, "3/7/2026x" fails.
    // With a space, the end of the text still means midnight.
    if (!r.SkipSpaces() || r.done()) return r.done();
    if (!r.Number(1, 2, hour) || !r.Take(':') || !r.Number(1, 2, minute)) return false;
    // Once the second colon is there, digits must follow, so "9:05:" is refused while "9:05" is
    // accepted.
    if (r.Take(':') && !r.Number(1, 2, second)) return false;
    r.SkipSpaces();
    return r.done();
}

// "yyyy-MM-dd" or "yyyy-MM-ddTHH:mm:ss".
bool ParseIso(Reader& r, int& year, int& month, int& day, int& hour, int& minute, int& second) {
    if (!r.Number(4, 4, year) || !r.Take('-') || !r.Number(2, 2, month) || !r.Take('-') || !r.Number(2, 2, day))
        return false;
    hour = minute = second = 0;
    if (r.Take('T')) {
        if (!r.Number(2, 2, hour) || !r.Take(':') || !r.Number(2, 2, minute) || !r.Take(':') ||
            !r.Number(2, 2, second))
            return false;
    }
    r.SkipSpaces();
    return r.done();
}

}  // namespace

std::string DateText::Format(const DateTime& value) {
    int year, month, day, hour, minute, second;
    value.ToCalendar(year, month, day, hour, minute, second);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", month, day, year, hour, minute, second);
    return buffer;
}

bool DateText::Parse(std::string_view text, DateTime& out) {
    Reader r{text};
    r.SkipSpaces();
    const std::size_t start = r.at;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Four digits then '-' can only be the ISO form.
    const bool iso = text.size() - start > 4 && text[start + 4] == '-';
    const bool read = iso ? ParseIso(r, year, month, day, hour, minute, second)
                          : ParseInvariant(r, year, month, day, hour, minute, second);
    return read && Build(year, month, day, hour, minute, second, out);
}

}  // namespace engine
