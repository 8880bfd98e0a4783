/*
 * Checks DateText in both directions: a table of texts that Parse must accept or refuse, and a
 * table of values that Format must write in one fixed form and Parse must read back. Two shapes
 * are accepted, month/day/year with an optional time and year-month-day with an optional time
 * after a T. Mixtures of the two are refused.
 */
#include "engine/platform/DateText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::DateText;
using engine::DateTime;

namespace {

// The numbers stay 0 in rows that must be refused; the test reads them only when ok is true.
struct ParseCase {
    std::string text;
    bool ok;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

TEST(DateTextTest, ParseReadsTheInvariantAndIsoForms) {
    // The slash form takes one or two digits for each field but the year, which needs four, and
    // the seconds may be left out. The dash form needs two-digit fields and, after the T, a full
    // time. Calendar rules count too: 2000 is a leap year because 400 divides it, 1900 is not, so
    // 02/29 passes for the first and fails for the second.
    const std::vector<ParseCase> cases = {
        {"03/07/2026 09:05:00", true, 2026, 3, 7, 9, 5, 0},
        {"12/31/9999 23:59:59", true, 9999, 12, 31, 23, 59, 59},
        {"01/01/0001 00:00:00", true, 1, 1, 1, 0, 0, 0},
        {"3/7/2026 9:5:7", true, 2026, 3, 7, 9, 5, 7},
        {"  \t03/07/2026 09:05:00 \n", true, 2026, 3, 7, 9, 5, 0},
        {"03/07/2026", true, 2026, 3, 7, 0, 0, 0},
        {"03/07/2026 17:45", true, 2026, 3, 7, 17, 45, 0},
        {"03/07/2026   17:45:30", true, 2026, 3, 7, 17, 45, 30},
        {"02/29/2024 12:00:00", true, 2024, 2, 29, 12, 0, 0},
        {"02/29/2000", true, 2000, 2, 29, 0, 0, 0},
        {"2026-03-07", true, 2026, 3, 7, 0, 0, 0},
        {"2026-03-07T09:05:00", true, 2026, 3, 7, 9, 5, 0},
        {" 2026-03-07T23:59:59 ", true, 2026, 3, 7, 23, 59, 59},

        {"", false},
        {"   ", false},
        {"13/01/2026 00:00:00", false},
        {"00/10/2026", false},
        {"02/30/2026", false},
        {"02/29/2025", false},
        {"02/29/1900", false},
        {"04/31/2026", false},
        {"01/00/2026", false},
        {"01/01/0000", false},
        {"01/01/2026 24:00:00", false},
        {"01/01/2026 23:60:00", false},
        {"01/01/2026 23:59:60", false},
        {"001/01/2026", false},
        {"01/01/26", false},
        {"01/01/20260", false},
        {"01/01/2026 12", false},
        {"01/01/2026 12:", false},
        {"01/01/2026 12:00:", false},
        {"01/01/2026 12:00:00 PM", false},
        {"01/01/2026T12:00:00", false},
        {"01-01-2026", false},
        {"2026/03/07", false},
        {"2026-3-7", false},
        {"2026-03-07T09:05", false},
        {"2026-03-07 09:05:00", false},
        {"2026-13-01", false},
        {"2026-02-30T00:00:00", false},
        {"-1/01/2026", false},
        {"not a date", false},
        {"03/07/2026 09:05:00x", false},
    };
    // A date no row uses, so a refused text that still wrote to out would show.
    const DateTime sentinel = DateTime::FromCalendar(1999, 9, 9, 9, 9, 9);
    for (const ParseCase& c : cases) {
        DateTime out = sentinel;
        EXPECT_EQ(DateText::Parse(c.text, out), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(out, DateTime::FromCalendar(c.year, c.month, c.day, c.hour, c.minute, c.second))
                << '"' << c.text << '"';
        } else {
            EXPECT_EQ(out, sentinel) << '"' << c.text << "\" changed the output";
        }
    }
}

TEST(DateTextTest, FormatPadsEveryFieldAndReadsBack) {
    struct FormatCase {
        DateTime value;
        std::string text;
    };
    // The year 987 must come out as "0987": the year is padded to four digits, the other fields to
    // two.
    const std::vector<FormatCase> cases = {
        {DateTime::FromCalendar(2026, 3, 7, 9, 5, 0), "03/07/2026 09:05:00"},
        {DateTime::FromCalendar(1, 1, 1, 0, 0, 0), "01/01/0001 00:00:00"},
        {DateTime::FromCalendar(2024, 12, 31, 23, 59, 59), "12/31/2024 23:59:59"},
        {DateTime::FromCalendar(987, 2, 28, 13, 0, 1), "02/28/0987 13:00:01"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(DateText::Format(c.value), c.text);
        DateTime back;
        // ASSERT ends the test here, since back holds no parsed value when Parse fails.
        ASSERT_TRUE(DateText::Parse(c.text, back)) << c.text;
        EXPECT_EQ(back, c.value);
    }
}

}  // namespace
