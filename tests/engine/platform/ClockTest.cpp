/*
 * Compares Clock::Now() with a local calendar time built here straight from the system clock, then
 * checks that a pinned time replaces it. Differences are taken on DateTime.seconds, so the
 * tolerance of 2 is in whole seconds. The override is set through a static call and outlives the
 * statement that sets it, so the second test clears it before it ends.
 */
#include "engine/platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <cstdlib>

using engine::Clock;
using engine::DateTime;

namespace {

DateTime LocalNowFromSystem() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&t, &local);
    // std::tm counts years from 1900 and months from 0, so March 2026 arrives here as 126 and 2.
    return DateTime::FromCalendar(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                  local.tm_sec);
}

TEST(ClockTest, NowIsLocalWallTimeAndNeverGoesBack) {
    const DateTime before = LocalNowFromSystem();
    const DateTime first = Clock::Now();
    const DateTime second = Clock::Now();
    const DateTime after = LocalNowFromSystem();
    EXPECT_LE(first, second);
    // The clock's anchor may have been read a little earlier in this process;
    // the two must still agree to a couple of seconds.
    EXPECT_LE(std::llabs(first.seconds - before.seconds), 2);
    EXPECT_LE(std::llabs(second.seconds - after.seconds), 2);
}

TEST(ClockTest, OverrideFreezesNowUntilCleared) {
    const DateTime fixed = DateTime::FromCalendar(2030, 1, 2, 3, 4, 5);
    Clock::SetOverrideForTesting(fixed);
    EXPECT_EQ(Clock::Now(), fixed);
    EXPECT_EQ(Clock::Now(), fixed);
    Clock::SetOverrideForTesting(std::nullopt);
    EXPECT_LE(std::llabs(Clock::Now().seconds - LocalNowFromSystem().seconds), 2);
}

}  // namespace
