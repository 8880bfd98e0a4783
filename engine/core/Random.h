#pragma once
// The process-wide random source. Seed it with InitState for a repeatable
// sequence; otherwise it is seeded from the system's entropy at first use.

#include "engine/core/Math.h"

namespace engine {

class Random {
public:
    Random() = delete;

    static void InitState(int seed);

    // An integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    // A float in [min, max], both ends included (either order of the bounds).
    static float Range(float min, float max);
    // A float in [0, 1], both ends included.
    static float value();
    // A direction drawn uniformly: length 1.
    static Vector3 onUnitSphere();
    // A point drawn uniformly from the ball of radius 1.
    static Vector3 insideUnitSphere();
};

}  // namespace engine
