/*
 * Checks the conversions between colors and hex text in both directions. Byte colors are written
 * with alpha and float colors without it, while parsing takes six or eight digits with or without
 * a leading #. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Utils/ColorUtils.h"

namespace {

TEST(ColorUtils, ToHexStringOfBytesIsNineUpperCaseCharacters) {
    EXPECT_EQ(ColorUtils::ToHexString(engine::Color32(255, 128, 0, 255)), "#FF8000FF");
    EXPECT_EQ(ColorUtils::ToHexString(engine::Color32(1, 0xAB, 0x0C, 0)), "#01AB0C00");
}

TEST(ColorUtils, ToHexStringOfFloatsWritesRgbOnly) {
    EXPECT_EQ(ColorUtils::ToHexString(engine::Color(1.0f, 128.0f / 255.0f, 0.0f, 0.25f)), "#FF8000");
    // Channels outside 0 to 1 are clamped before scaling: 2.0 gives FF, -1.0 gives 00, and 0.5 *
    // 255 = 127.5 rounds to 128, hex 80.
    EXPECT_EQ(ColorUtils::ToHexString(engine::Color(2.0f, -1.0f, 0.5f, 1.0f)), "#FF0080");
}

TEST(ColorUtils, ToColor32ReadsSixOrEightDigits) {
    struct Case { const char* in; engine::Color32 out; };
    // A blank fills one digit's place and is not skipped: "# F80 0" splits into " F", "80" and "
    // 0", so 15, 128, 0.
    const Case cases[] = {
        {"FF8000", {255, 128, 0, 255}},    {"#FF8000", {255, 128, 0, 255}},  {"#FF800080", {255, 128, 0, 128}},
        {"ff8000", {255, 128, 0, 255}},    {"#aBcDeF01", {0xAB, 0xCD, 0xEF, 1}},
        {"# F80 0", {15, 128, 0, 255}},    {"#FF8000F ", {255, 128, 0, 15}},  // white space inside a pair
        {"#FF8000FFjunk", {255, 128, 0, 255}},
    };
    for (const Case& c : cases) EXPECT_EQ(ColorUtils::ToColor32(c.in), c.out) << c.in;
}

TEST(ColorUtils, ToColorIsAlwaysOpaque) {
    const engine::Color expected(1.0f, 128.0f / 255.0f, 0.0f, 1.0f);
    EXPECT_EQ(ColorUtils::ToColor("ff8000"), expected);
    EXPECT_EQ(ColorUtils::ToColor("#FF800080"), expected);
    EXPECT_EQ(ColorUtils::ToColor("#FF8000zz"), expected);  // alpha digits are never read
}

TEST(ColorUtils, BadTextIsAnError) {
    // Two blanks hold no digit, so "#  8000" fails although one blank in a pair is accepted.
    for (const char* bad : {"", "#", "FF80", "#FF800", "#FF80G0", "#  8000", "FF#8000", "#-F8000", "#0x8000"}) {
        EXPECT_THROW(ColorUtils::ToColor32(bad), std::invalid_argument) << '"' << bad << '"';
        EXPECT_THROW(ColorUtils::ToColor(bad), std::invalid_argument) << '"' << bad << '"';
    }
    // Alpha needs both digits; a lone one is not guessed at.
    EXPECT_THROW(ColorUtils::ToColor32("#FF80008"), std::invalid_argument);
    // ToColor accepts such a tail because it stops before alpha.
    EXPECT_THROW(ColorUtils::ToColor32("#FF8000GG"), std::invalid_argument);
}

TEST(ColorUtils, HexRoundTrip) {
    const engine::Color32 color(0x12, 0xEF, 0x7A, 0x3C);
    EXPECT_EQ(ColorUtils::ToColor32(ColorUtils::ToHexString(color)), color);
}

TEST(ColorUtils, SetAReplacesAlphaOnly) {
    EXPECT_EQ(ColorUtils::SetA(engine::Color(0.1f, 0.2f, 0.3f, 1.0f), 0.5f), engine::Color(0.1f, 0.2f, 0.3f, 0.5f));
}

}  // namespace
