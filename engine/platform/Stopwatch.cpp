/*
 * Measures time as the sum of finished runs plus, while running, the span since the last start.
 * Every reading goes through Now, which prefers the current world's test clock to the real one.
 */
#include "engine/platform/Stopwatch.h"

#include "engine/core/World.h"

namespace engine {
namespace {
// A stand-in clock set by a test lasts as long as its world.
struct TestClockState final : WorldExtension {
    std::function<Stopwatch::Clock::time_point()> clock;
};
std::function<Stopwatch::Clock::time_point()>& TestClock() { return World::Get().Extension<TestClockState>().clock; }
}  // namespace

void Stopwatch::SetClockForTesting(std::function<Clock::time_point()> now) { TestClock() = std::move(now); }

Stopwatch::Clock::time_point Stopwatch::Now() {
    const auto& clock = TestClock();
    return clock ? clock() : Clock::now();
}

Stopwatch Stopwatch::StartNew() {
    Stopwatch stopwatch;
    stopwatch.Start();
    return stopwatch;
}

void Stopwatch::Start() {
    // Starting again while running must not move startedAt_, or the time since the first start
    // would be lost.
    if (running_) return;
    startedAt_ = Now();
    running_ = true;
}

void Stopwatch::Stop() {
    if (!running_) return;
    accumulated_ += Now() - startedAt_;
    running_ = false;
}

void Stopwatch::Reset() {
    accumulated_ = Clock::duration::zero();
    // startedAt_ may stay stale, as it is read only while running_ is true.
    running_ = false;
}

void Stopwatch::Restart() {
    accumulated_ = Clock::duration::zero();
    startedAt_ = Now();
    running_ = true;
}

Stopwatch::Clock::duration Stopwatch::Elapsed() const {
    // A finished run of 300 ms and a current one begun 200 ms ago give 500 ms.
    return running_ ? accumulated_ + (Now() - startedAt_) : accumulated_;
}

std::int64_t Stopwatch::ElapsedMilliseconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Elapsed()).count();
}

double Stopwatch::ElapsedSeconds() const { return std::chrono::duration<double>(Elapsed()).count(); }

}  // namespace engine
