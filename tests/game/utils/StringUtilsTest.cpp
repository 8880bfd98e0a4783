/*
 * Checks white-space reduction, recognition of image names and the reading of dates. The reduction
 * is tested on fixed cases, then against a regular expression on generated texts, then on very
 * long runs. The date tests share a fixture that freezes the clock, because unreadable text yields
 * the current time and the result has to be comparable.
 */
#include <gtest/gtest.h>

// GCC 12 with the sanitizers reports a false maybe-uninitialized inside the
// standard regex compiler; the regex here only serves as a reference.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>

#include <cstdint>
#include <locale>
#include <optional>
#include <string>

#include "engine/loop/FrameLoop.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DateText.h"

#include "Utils/StringUtils.h"

namespace {

TEST(StringUtils, ReduceWhiteSpace) {
    struct Case { std::string in, out; };
    // A mixed run becomes a single space, and runs at the ends are reduced in the same way, not
    // trimmed.
    const Case cases[] = {
        {"  a \t b\n", " a b "},
        {"", ""},
        {"abc", "abc"},
        {"\r\n\v\f", " "},
        {"x\u00A0y", "x\u00A0y"},  // the bytes of a UTF-8 character are left alone
    };
    for (const Case& c : cases) EXPECT_EQ(StringUtils::ReduceWhiteSpace(c.in), c.out) << c.in;
}

TEST(StringUtils, ReduceWhiteSpaceMatchesTheRegularExpression) {
    // Pseudo-random texts over letters, every white-space character and a
    // non-ASCII byte, checked against the regular expression itself.
    std::regex whiteSpace;
    // The locale has to be set before the pattern, since imbue discards a pattern already
    // assigned.
    whiteSpace.imbue(std::locale::classic());
    whiteSpace.assign(R"(\s+)");
    const std::string alphabet = std::string("ab \t\n\v\f\r") + '\xC2' + '\xA0';
    std::uint32_t seed = 12345;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // Lengths cycle from 0 to 19, so the empty text is covered too.
        for (int i = round % 20; i > 0; --i) {
            seed = seed * 1664525u + 1013904223u;
            // The lowest bit of this generator merely alternates, so the pick uses bits 16 and up.
            // The fixed seed and unsigned wraparound give the same texts on each run.
            text += alphabet[(seed >> 16) % alphabet.size()];
        }
        EXPECT_EQ(StringUtils::ReduceWhiteSpace(text), std::regex_replace(text, whiteSpace, " ")) << round;
    }
}

TEST(StringUtils, ReduceWhiteSpaceHandlesLongRuns) {
    // A matcher that recurses for each character could exhaust the stack on runs of this length.
    const std::string text = "a" + std::string(1'000'000, ' ') + "b" + std::string(1'000'000, '\n');
    EXPECT_EQ(StringUtils::ReduceWhiteSpace(text), "a b ");
}

TEST(StringUtils, IsImage) {
    struct Case { const char* in; bool out; };
    // The extension counts wherever it stands, as in "pngtree" and "a.jpg?x=1", but its letters
    // must share one case. "photo.jpeg" fails because it does not contain "jpg".
    const Case cases[] = {
        {"photo.png", true}, {"PHOTO.JPG", true}, {"pngtree", true}, {"a.jpg?x=1", true},
        {"photo.Png", false}, {"photo.jPg", false}, {"photo.jpeg", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(StringUtils::IsImage(c.in), c.out) << c.in;
}

// The clock frozen at a known moment, so that "now" is recognisable.
class StringUtilsDate : public ::testing::Test {
protected:
    const engine::DateTime now = engine::DateTime::FromCalendar(2030, 6, 15, 12, 34, 56);
    void SetUp() override { engine::Clock::SetOverrideForTesting(now); }
    void TearDown() override { engine::FrameLoop::Reset(); }
};

TEST_F(StringUtilsDate, ReadsDateTexts) {
    const engine::DateTime stamp = engine::DateTime::FromCalendar(2026, 3, 7, 9, 5, 0);
    EXPECT_EQ(StringUtils::ToDateTime(engine::DateText::Format(stamp)), stamp);
    // The month comes first: this is 7 March, not 3 July.
    EXPECT_EQ(StringUtils::ToDateTime(std::string("03/07/2026 09:05:00")), stamp);
    EXPECT_EQ(StringUtils::ToDateTime(std::optional<std::string>("03/07/2026 09:05:00")), stamp);
}

TEST_F(StringUtilsDate, UnreadableTextIsNow) {
    // The last three have the right shape but name a month 13, a 30 February and an hour 24.
    for (const char* bad : {"", "   ", "not a date", "13/01/2026 00:00:00", "02/30/2026 00:00:00",
                            "03/07/2026 24:00:00"}) {
        EXPECT_EQ(StringUtils::ToDateTime(std::string(bad)), now) << '"' << bad << '"';
    }
}

TEST_F(StringUtilsDate, AbsentTextIsTheEarliestDateTime) {
    // Absent text gives the minimum, whereas empty text gives now.
    EXPECT_EQ(StringUtils::ToDateTime(std::optional<std::string>{}), engine::DateTime::MinValue());
    EXPECT_EQ(StringUtils::ToDateTime(static_cast<const char*>(nullptr)), engine::DateTime::MinValue());
}

}  // namespace
