#include "Scripts/SidewalkMover.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Scripts/Goal.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void SidewalkMover::Describe(engine::reflect::Fields<SidewalkMover>& f) {
    f("goal", &SidewalkMover::goal)("distance", &SidewalkMover::distance, {0.0f, kMaxDistance})(
        "speed", &SidewalkMover::speed, {0.0f, kMaxSpeed});
}

bool SidewalkMover::Stopped() const {
    // Written so that a NaN, which no file can author, also stands still.
    return (goal && goal->reached()) || !(distance > 0.0f) || !(speed > 0.0f);
}

engine::Vector3 SidewalkMover::velocity() const {
    if (Stopped()) return engine::Vector3(0.0f);
    return transform().forward() * (speed * direction_);
}

void SidewalkMover::OnUpdate() {
    if (Stopped()) return;
    // Out and back is one lap of twice the distance; where the mover is on it
    // follows from the step alone, so a frame costs one move whatever the
    // speed and the distance. The turns fall exactly at the ends, so the way
    // stays the same however the frames fall.
    const float lap = 2.0f * distance;
    const float step = std::fmod(std::min(speed * engine::Time::deltaTime(), std::numeric_limits<float>::max()), lap);
    float at = (direction_ > 0.0f ? travelled_ : lap - travelled_) + step;
    if (at >= lap) at -= lap;
    const float before = travelled_;
    // At an end it already faces the way it goes next.
    direction_ = at < distance ? 1.0f : -1.0f;
    travelled_ = std::clamp(at < distance ? at : lap - at, 0.0f, distance);
    transform().Translate(engine::Vector3(0.0f, 0.0f, travelled_ - before), engine::Space::Self);
}

PARCEL_REGISTER_TYPE(SidewalkMover)
