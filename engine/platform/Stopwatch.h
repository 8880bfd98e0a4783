#pragma once
// Real elapsed time on the monotonic clock: unaffected by the game's time
// scale, by pause, and by changes of the device clock.

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

class Stopwatch {
public:
    Stopwatch() = default;
    // A stopwatch that is already running.
    static Stopwatch StartNew();

    // Start and Stop accumulate: a stopped stopwatch keeps its time until Reset.
    void Start();
    void Stop();
    // Stops and sets the elapsed time to zero.
    void Reset();
    // Sets the elapsed time to zero and starts.
    void Restart();

    bool isRunning() const { return running_; }
    // Whole milliseconds (the fraction dropped).
    std::int64_t ElapsedMilliseconds() const;
    double ElapsedSeconds() const;

    using Clock = std::chrono::steady_clock;
    // Replaces the monotonic clock of every stopwatch, so that code measuring
    // real time can be driven step by step; null (or a new world) restores
    // the real clock.
    static void SetClockForTesting(std::function<Clock::time_point()> now);

private:
    static Clock::time_point Now();
    Clock::duration Elapsed() const;

    Clock::duration accumulated_{0};
    Clock::time_point startedAt_{};
    bool running_ = false;
};

}  // namespace engine
