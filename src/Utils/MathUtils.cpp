#include "Utils/MathUtils.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace {

constexpr float kDegreeToRadian = 0.017453292f;

// The white space that number texts may carry around them: space and the
// control characters tab to carriage return.
bool IsNumberWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimNumberWhite(std::string_view text) {
    while (!text.empty() && IsNumberWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsNumberWhite(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

// A double that holds an integral value, as an int when it fits, else 0.
int IntegralToIntOrZero(double value) {
    if (!(value >= static_cast<double>(std::numeric_limits<int>::min()) &&
          value <= static_cast<double>(std::numeric_limits<int>::max()))) {
        return 0;  // out of range or NaN
    }
    return static_cast<int>(value);
}

int FloorToMultiple(float num, double step) {
    // Double division is exact enough that the floor of a float's quotient is
    // never pushed across an integer by rounding.
    return IntegralToIntOrZero(std::floor(static_cast<double>(num) / step) * step);
}

}  // namespace

engine::Vector2 MathUtils::RadianToVector2(float radian) { return {std::cos(radian), std::sin(radian)}; }

engine::Vector2 MathUtils::RadianToVector2(float radian, float length) {
    return {std::cos(radian) * length, std::sin(radian) * length};
}

engine::Vector2 MathUtils::DegreeToVector2(float degree) { return RadianToVector2(degree * kDegreeToRadian); }

engine::Vector2 MathUtils::DegreeToVector2(float degree, float length) {
    return RadianToVector2(degree * kDegreeToRadian, length);
}

float MathUtils::ToFloat(bool num) { return num ? 1.0f : 0.0f; }

int MathUtils::ToOdd(bool odd) { return odd ? 1 : -1; }

bool MathUtils::ToBool(float num) { return num != 0.0f; }

int MathUtils::ToInt(float num) {
    if (std::isnan(num)) return 0;
    // Ties to even, spelled out so that the floating-point rounding mode of
    // the thread cannot change the result.
    const double value = num;
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double rounded = floor;
    if (fraction > 0.5) {
        rounded = floor + 1.0;
    } else if (fraction == 0.5) {
        rounded = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
    }
    return IntegralToIntOrZero(rounded);
}

int MathUtils::ToInt(const std::string& str) {
    const std::string_view text = TrimNumberWhite(str);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) throw std::invalid_argument("MathUtils.ToInt: not an integer: \"" + str + "\"");

    // Accumulate the magnitude, saturating just past the int range; a bad
    // character anywhere is reported before an overflow.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) throw std::invalid_argument("MathUtils.ToInt: not an integer: \"" + str + "\"");
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[i] - '0');
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        throw std::out_of_range("MathUtils.ToInt: outside the 32-bit range: \"" + str + "\"");
    }
    return static_cast<int>(value);
}

int MathUtils::ToInt(const std::optional<std::string>& str) { return str ? ToInt(*str) : 0; }

int MathUtils::ToInt(const char* str) { return str ? ToInt(std::string(str)) : 0; }

bool MathUtils::IsFloat(const std::string& str) {
    std::string_view text = TrimNumberWhite(str);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (EqualsIgnoringAsciiCase(text, "infinity") || EqualsIgnoringAsciiCase(text, "nan")) return true;

    std::size_t i = 0;
    bool anyDigit = false;
    // Integer part; group separators only after its first digit.
    while (i < text.size() && (IsDigit(text[i]) || (text[i] == ',' && anyDigit))) {
        anyDigit = anyDigit || IsDigit(text[i]);
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t exponentStart = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        if (i == exponentStart) return false;
    }
    return i == text.size();
}

int MathUtils::FloorTen(float num) { return FloorToMultiple(num, 10.0); }

int MathUtils::FloorHundred(float num) { return FloorToMultiple(num, 100.0); }

float MathUtils::FormatDecimal(float num, unsigned int /*decimalPoint*/) {
    if (!std::isfinite(num)) return num;  // "NaN" and "Infinity" read back as themselves

    // A single-precision value is first written with seven significant
    // digits: d.dddddde±x, that is an integer mantissa m times 10^(x - 6).
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, num, std::chars_format::scientific, 6);
    std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    std::int64_t mantissa = text[0] - '0';
    for (std::size_t k = 2; k < 8; ++k) mantissa = mantissa * 10 + (text[k] - '0');
    int exponent = 0;
    std::string_view exponentText = text.substr(9);  // after "d.dddddde"
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    // Hundredths = m * 10^(x - 4); drop the digits below them, rounding the
    // first dropped digit half away from zero.
    std::int64_t hundredths = 0;
    int scale = exponent - 4;
    if (scale >= 0) {
        hundredths = mantissa;  // already whole hundredths: nothing to round
    } else if (-scale <= 7) {
        std::int64_t divisor = 1;
        for (int k = 0; k < -scale; ++k) divisor *= 10;
        hundredths = mantissa / divisor;
        if (mantissa % divisor >= divisor / 2) ++hundredths;
        scale = 0;
    } else {
        scale = 0;  // every digit lies below the hundredths: rounds to 0
    }

    // Read the rounded text back as a float.
    std::string rounded = negative ? "-" : "";
    rounded += std::to_string(hundredths);
    rounded += 'e';
    rounded += std::to_string(scale - 2);
    float result = 0.0f;
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), result);
    return result;
}
