#include "engine/platform/Clock.h"

#include <chrono>
#include <ctime>

#include "engine/core/World.h"

namespace engine {
namespace {

struct Anchor {
    DateTime localWall;                                 // local wall time at the anchor, whole seconds
    std::chrono::nanoseconds subSecond{0};              // the part of a second dropped from localWall
    std::chrono::steady_clock::time_point steady;       // the monotonic reading taken with it
};

Anchor ReadAnchor() {
    using namespace std::chrono;
    Anchor anchor;
    const auto wall = system_clock::now();
    anchor.steady = steady_clock::now();
    const auto sinceEpoch = floor<seconds>(wall.time_since_epoch());
    anchor.subSecond = duration_cast<nanoseconds>(wall.time_since_epoch() - sinceEpoch);
    const std::time_t t = static_cast<std::time_t>(sinceEpoch.count());
    std::tm local{};
    if (localtime_r(&t, &local)) {
        anchor.localWall = DateTime::FromCalendar(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                  local.tm_hour, local.tm_min, local.tm_sec);
    } else {
        // No local time zone could be applied: fall back to UTC.
        anchor.localWall = DateTime::FromCalendar(1970, 1, 1, 0, 0, 0).AddSeconds(sinceEpoch.count());
    }
    return anchor;
}

const Anchor& GetAnchor() {
    static const Anchor anchor = ReadAnchor();
    return anchor;
}

// A stand-in time set by a test lasts as long as its world.
struct ClockOverride final : WorldExtension {
    std::optional<DateTime> now;
};

}  // namespace

DateTime Clock::Now() {
    if (const std::optional<DateTime>& now = World::Get().Extension<ClockOverride>().now) return *now;
    using namespace std::chrono;
    const Anchor& anchor = GetAnchor();
    const auto elapsed = steady_clock::now() - anchor.steady + anchor.subSecond;
    return anchor.localWall.AddSeconds(duration_cast<seconds>(elapsed).count());
}

void Clock::SetOverrideForTesting(std::optional<DateTime> now) { World::Get().Extension<ClockOverride>().now = now; }

}  // namespace engine
