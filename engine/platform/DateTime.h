#pragma once
// A local calendar date-time with whole seconds, as the player record keeps
// it. Stored as seconds since 0001-01-01 00:00:00 of the proleptic Gregorian
// calendar, local wall time (no time zone arithmetic is ever done on it).

#include <compare>
#include <cstdint>

namespace engine {

struct DateTime {
    std::int64_t seconds = 0;  // since 0001-01-01 00:00:00

    static DateTime MinValue() { return DateTime{0}; }
    // Builds from calendar fields; month 1-12, day 1-31. Fields are not validated here.
    static DateTime FromCalendar(int year, int month, int day, int hour, int minute, int second);
    void ToCalendar(int& year, int& month, int& day, int& hour, int& minute, int& second) const;

    // (this - other) in hours, with fraction.
    double HoursSince(const DateTime& other) const { return double(seconds - other.seconds) / 3600.0; }
    DateTime AddSeconds(std::int64_t s) const { return DateTime{seconds + s}; }

    bool operator==(const DateTime&) const = default;
    auto operator<=>(const DateTime&) const = default;
};

}  // namespace engine
