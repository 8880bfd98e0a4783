/*
 * Converts between calendar fields and seconds since year 1, passing through a day number counted
 * from 1970-01-01 in both directions. The two day helpers must stay exact inverses of each other.
 */
#include "engine/platform/DateTime.h"

namespace engine {
namespace {
// Days since 1970-01-01 of a civil (proleptic Gregorian) date, by 400-year eras.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count towards the year before, which puts the leap day last in the
    // counted year. So 1970-01-01 becomes year 1969, day 306, and gives 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;  // days since 1970-01-01
}
// Comes to 719162, the days from 0001-01-01 to 1970-01-01.
const std::int64_t kEpochOffsetDays = -DaysFromCivil(1, 1, 1);

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts from March as 0, so 9 is December and 10 is January, whose year is raised again
    // below.
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}
}  // namespace

DateTime DateTime::FromCalendar(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochOffsetDays;
    return DateTime{days * 86400 + hour * 3600 + minute * 60 + second};
}

void DateTime::ToCalendar(int& year, int& month, int& day, int& hour, int& minute, int& second) const {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division truncates towards zero: -1 second gives day 0, rest -1, corrected to day -1, rest
    // 86399, which is 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    std::int64_t y;
    unsigned m, d;
    CivilFromDays(days - kEpochOffsetDays, y, m, d);
    year = static_cast<int>(y);
    month = static_cast<int>(m);
    day = static_cast<int>(d);
    hour = static_cast<int>(rest / 3600);
    minute = static_cast<int>(rest / 60 % 60);
    second = static_cast<int>(rest % 60);
}

}  // namespace engine
