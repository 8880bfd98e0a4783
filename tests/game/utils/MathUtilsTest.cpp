/*
 * Checks the numeric helpers: angles to vectors, conversions to and from bool, int parsing and
 * rounding, float recognition, flooring to tens and hundreds, and rounding to two decimals. Most
 * tests run a table of inputs chosen at the edges, such as halves, the limits of int, infinity and
 * NaN. Failure takes two forms: bad or oversized text throws, while a float that does not fit an
 * int gives 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "Utils/MathUtils.h"

namespace {

TEST(MathUtils, AnglesBecomeDirections) {
    // Angles run counterclockwise from the positive x axis, and the optional second argument is
    // the length. The comparison needs a tolerance because pi has no exact float, so the cosine of
    // 90 degrees is not exactly 0.
    const engine::Vector2 up = MathUtils::DegreeToVector2(90.0f);
    EXPECT_NEAR(up.x, 0.0f, 1e-6f);
    EXPECT_NEAR(up.y, 1.0f, 1e-6f);
    const engine::Vector2 left = MathUtils::DegreeToVector2(180.0f, 3.0f);
    EXPECT_NEAR(left.x, -3.0f, 1e-5f);
    EXPECT_NEAR(left.y, 0.0f, 1e-5f);
    const engine::Vector2 r = MathUtils::RadianToVector2(0.5f, 2.0f);
    EXPECT_FLOAT_EQ(r.x, std::cos(0.5f) * 2.0f);
    EXPECT_FLOAT_EQ(r.y, std::sin(0.5f) * 2.0f);
}

TEST(MathUtils, BoolConversions) {
    EXPECT_EQ(MathUtils::ToFloat(true), 1.0f);
    EXPECT_EQ(MathUtils::ToFloat(false), 0.0f);
    EXPECT_EQ(MathUtils::ToOdd(true), 1);
    EXPECT_EQ(MathUtils::ToOdd(false), -1);
    EXPECT_FALSE(MathUtils::ToBool(0.0f));
    EXPECT_FALSE(MathUtils::ToBool(-0.0f));
    // There is no tolerance around zero, and NaN counts as true because it compares unequal to 0.
    EXPECT_TRUE(MathUtils::ToBool(1e-30f));
    EXPECT_TRUE(MathUtils::ToBool(std::numeric_limits<float>::quiet_NaN()));
}

TEST(MathUtils, ToIntFloatRoundsHalfToEvenAndZeroesOutOfRange) {
    struct Case { float in; int out; };
    // A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The floats right beside
    // 2.5 are not ties and round to the nearest, 2 and 3. Values that do not fit become 0, not the
    // nearest limit; -2^31 fits exactly.
    const Case cases[] = {
        {2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4}, {0.5f, 0}, {1.5f, 2}, {2.4999998f, 2},
        {2.5000002f, 3}, {-0.4f, 0}, {3e9f, 0}, {-3e9f, 0},
        {2147483520.0f, 2147483520},   // largest float below 2^31
        {2147483648.0f, 0},            // 2^31 itself does not fit
        {-2147483648.0f, std::numeric_limits<int>::min()},
        {std::numeric_limits<float>::infinity(), 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MathUtils::ToInt(c.in), c.out) << c.in;
}

TEST(MathUtils, ToIntTextParsesSignedDecimal) {
    struct Case { const char* in; int out; };
    const Case cases[] = {
        {"42", 42}, {"  -17 ", -17}, {"+8", 8}, {"\t007\n", 7}, {"-0", 0},
        {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int>::min()},
    };
    for (const Case& c : cases) EXPECT_EQ(MathUtils::ToInt(std::string(c.in)), c.out) << c.in;
}

TEST(MathUtils, ToIntTextRejectsOtherText) {
    for (const char* bad : {"", "   ", "+", "-", "1.0", "1 2", "--1", "12a", "0x10", "1e3", "1,000"}) {
        EXPECT_THROW(MathUtils::ToInt(std::string(bad)), std::invalid_argument) << '"' << bad << '"';
    }
    // Well-formed numbers beyond int get a different exception from malformed text. The first two
    // are one past each limit.
    for (const char* big : {"2147483648", "-2147483649", "99999999999999999999"}) {
        EXPECT_THROW(MathUtils::ToInt(std::string(big)), std::out_of_range) << big;
    }
    // A bad character is a format error even after an overflowing run of digits.
    EXPECT_THROW(MathUtils::ToInt(std::string("99999999999x")), std::invalid_argument);
}

TEST(MathUtils, ToIntAbsentTextIsZero) {
    // Absent differs from empty: no value or a null pointer gives 0, while "" throws.
    EXPECT_EQ(MathUtils::ToInt(std::optional<std::string>{}), 0);
    EXPECT_EQ(MathUtils::ToInt(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(MathUtils::ToInt(std::optional<std::string>{"12"}), 12);
    EXPECT_EQ(MathUtils::ToInt("-5"), -5);
}

TEST(MathUtils, IsFloat) {
    // The form of the text decides, not its value: 1e999 is beyond float yet passes. A comma is
    // accepted after a digit, as in 1,000.5, but not at the start.
    for (const char* yes : {"1", "-1.5", "+.5", "5.", " 3.25e-2 ", "1E10", "1,000.5", "Infinity", "-infinity",
                            "NaN", "1e999"}) {
        EXPECT_TRUE(MathUtils::IsFloat(yes)) << '"' << yes << '"';
    }
    for (const char* no : {"", " ", ".", "-", "1e", "1e+", "1.2.3", ",5", "1,5e", "abc", "1 2", "0x1A", "inf",
                           "1,5 ,"}) {
        EXPECT_FALSE(MathUtils::IsFloat(no)) << '"' << no << '"';
    }
}

TEST(MathUtils, FloorToTensAndHundreds) {
    struct Case { float in; int ten; int hundred; };
    // Flooring goes towards negative infinity, not towards zero, so -0.1 gives -10 and -100. Exact
    // multiples stay put.
    const Case cases[] = {
        {19.9f, 10, 0}, {-0.1f, -10, -100}, {-5.0f, -10, -100}, {250.0f, 250, 200}, {0.0f, 0, 0},
        {-10.0f, -10, -100}, {-100.0f, -100, -100}, {999.99f, 990, 900},
        {3e10f, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathUtils::FloorTen(c.in), c.ten) << c.in;
        EXPECT_EQ(MathUtils::FloorHundred(c.in), c.hundred) << c.in;
    }
}

TEST(MathUtils, FormatDecimalRoundsToTwoPlaces) {
    struct Case { float in; unsigned places; float out; };
    // The places argument makes no difference here: 4 and 0 both give two decimals. 0.125 is an
    // exact tie in binary, and 0.13 shows it going away from zero where half-to-even would give
    // 0.12.
    const Case cases[] = {
        {1.236f, 4, 1.24f}, {1.234f, 0, 1.23f}, {2.0f, 2, 2.0f},
        // 1.005f is 1.00499999... in binary, but its seven-digit text 1.005000
        // rounds half away from zero.
        {1.005f, 2, 1.01f}, {-1.005f, 2, -1.01f}, {0.125f, 2, 0.13f}, {-0.125f, 2, -0.13f},
        {0.004f, 2, 0.0f}, {0.005f, 2, 0.01f}, {9.995f, 2, 10.0f}, {1e-10f, 2, 0.0f},
        {123456.789f, 2, 123456.8f},  // seven significant digits first: 123456.8
        {1e20f, 2, 1e20f},
    };
    for (const Case& c : cases) EXPECT_EQ(MathUtils::FormatDecimal(c.in, c.places), c.out) << c.in;
    // NaN does not equal itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(MathUtils::FormatDecimal(std::numeric_limits<float>::quiet_NaN(), 2)));
    EXPECT_EQ(MathUtils::FormatDecimal(-std::numeric_limits<float>::infinity(), 2),
              -std::numeric_limits<float>::infinity());
}

}  // namespace
