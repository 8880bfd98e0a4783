/*
 * Checks how the stopwatch moves between stopped, running, reset and restarted, using real sleeps.
 * A sleep may overrun but does not end early, so times gathered while running are only bounded
 * from below. Exact equality is kept for a watch that is standing still.
 */
#include "engine/platform/Stopwatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using engine::Stopwatch;

namespace {

void SleepAtLeast(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

TEST(StopwatchTest, StartsStoppedAtZero) {
    Stopwatch stopwatch;
    EXPECT_FALSE(stopwatch.isRunning());
    SleepAtLeast(2);
    EXPECT_EQ(stopwatch.ElapsedMilliseconds(), 0);
    EXPECT_EQ(stopwatch.ElapsedSeconds(), 0.0);
    EXPECT_TRUE(Stopwatch::StartNew().isRunning());
}

TEST(StopwatchTest, StopFreezesAndStartAccumulates) {
    Stopwatch stopwatch = Stopwatch::StartNew();
    SleepAtLeast(3);
    stopwatch.Stop();
    EXPECT_FALSE(stopwatch.isRunning());
    const auto firstRun = stopwatch.ElapsedMilliseconds();
    EXPECT_GE(firstRun, 3);
    SleepAtLeast(3);
    EXPECT_EQ(stopwatch.ElapsedMilliseconds(), firstRun);
    // The seconds value can carry a fraction that the whole-millisecond count lacks, hence "at
    // least" and not "equal".
    EXPECT_GE(stopwatch.ElapsedSeconds() * 1000.0, static_cast<double>(firstRun));

    stopwatch.Start();
    stopwatch.Start();  // already running: keeps the time
    SleepAtLeast(3);
    stopwatch.Stop();
    EXPECT_GE(stopwatch.ElapsedMilliseconds(), firstRun + 3);
}

TEST(StopwatchTest, ResetStopsAtZeroAndRestartRunsFromZero) {
    Stopwatch stopwatch = Stopwatch::StartNew();
    SleepAtLeast(3);
    stopwatch.Reset();
    EXPECT_FALSE(stopwatch.isRunning());
    EXPECT_EQ(stopwatch.ElapsedMilliseconds(), 0);

    stopwatch.Start();
    SleepAtLeast(3);
    stopwatch.Stop();
    ASSERT_GE(stopwatch.ElapsedMilliseconds(), 3);
    // Restart drops the earlier time: what it measures lies inside the span
    // that outer measures around it.
    Stopwatch outer = Stopwatch::StartNew();
    // At least 3 ms from the previous run are still stored here. If they were kept, this reading
    // would exceed outer's, which spans only a few calls.
    stopwatch.Restart();
    EXPECT_TRUE(stopwatch.isRunning());
    stopwatch.Stop();
    outer.Stop();
    EXPECT_LE(stopwatch.ElapsedSeconds(), outer.ElapsedSeconds());
}

}  // namespace
