#pragma once
// Small numeric conversions: angles to directions, bools to numbers, rounding
// to integers, parsing, and two-place decimals. Texts are read in the
// invariant culture ('.' decimal point, '-' and '+' signs) whatever the
// process locale is.

#include <optional>
#include <string>

#include "engine/core/Math.h"

class MathUtils {
public:
    MathUtils() = delete;

    // (cos radian, sin radian), optionally scaled by length.
    static engine::Vector2 RadianToVector2(float radian);
    static engine::Vector2 RadianToVector2(float radian, float length);
    // The same with the angle in degrees.
    static engine::Vector2 DegreeToVector2(float degree);
    static engine::Vector2 DegreeToVector2(float degree, float length);

    // 1 for true, 0 for false.
    static float ToFloat(bool num);
    // 1 for true, -1 for false.
    static int ToOdd(bool odd);
    // true unless num is 0 (NaN counts as true).
    static bool ToBool(float num);

    // Nearest integer, a half to the even neighbour (2.5 -> 2, 3.5 -> 4);
    // 0 when the rounded value does not fit in 32 bits or num is NaN.
    static int ToInt(float num);
    // The decimal integer in str: optional leading and trailing white space,
    // an optional '+' or '-', then ASCII digits. Throws std::invalid_argument
    // when str is no integer and std::out_of_range when it does not fit in
    // 32 bits. An absent string (nullopt, or a null pointer) gives 0.
    static int ToInt(const std::string& str);
    static int ToInt(const std::optional<std::string>& str);
    static int ToInt(const char* str);

    // Whether str reads as a floating-point number: optional surrounding white
    // space and sign, digits with ',' group separators and a '.' fraction, an
    // optional exponent; or "Infinity" / "NaN" (any case). Values too large for
    // a float still count: they read as infinity.
    static bool IsFloat(const std::string& str);

    // floor(num / 10) * 10 and floor(num / 100) * 100 (-5 -> -10); 0 when the
    // result does not fit in 32 bits or num is NaN.
    static int FloorTen(float num);
    static int FloorHundred(float num);

    // num rounded to two decimal places: written with the pattern "0.00" (seven
    // significant digits, then the third decimal rounds half away from zero)
    // and read back. decimalPoint is accepted but the result always has two.
    static float FormatDecimal(float num, unsigned int decimalPoint);
};
