#pragma once
// The tamper-resistant clock: the local date-time that the player cannot move
// by changing the device clock while the game runs. The wall time is read once,
// at first use; after that the clock advances only with the monotonic clock.

#include <optional>

#include "engine/platform/DateTime.h"

namespace engine {

class Clock {
public:
    Clock() = delete;

    // The current local date-time, whole seconds.
    static DateTime Now();

    // Freezes Now() at the given date-time for the current world; nullopt (or
    // a new world) returns to the real clock.
    static void SetOverrideForTesting(std::optional<DateTime> now);
};

}  // namespace engine
