/*
 * Each frame spends its distance on travel between the two ends, and velocity() reports the same
 * motion to whoever aims. Both ask one stop test, so they agree.
 */
#include "Scripts/SidewalkMover.h"

#include <algorithm>

#include "Scripts/Goal.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void SidewalkMover::Describe(engine::reflect::Fields<SidewalkMover>& f) {
    f("goal", &SidewalkMover::goal)("distance", &SidewalkMover::distance)("speed", &SidewalkMover::speed);
}

bool SidewalkMover::Stopped() const { return (goal && goal->reached()) || distance <= 0.0f || speed <= 0.0f; }

engine::Vector3 SidewalkMover::velocity() const {
    if (Stopped()) return engine::Vector3(0.0f);
    return transform().forward() * (speed * direction_);
}

void SidewalkMover::OnUpdate() {
    // This also guards the loop: with distance 0 there is no room at either end and it would turn
    // for ever.
    if (Stopped()) return;
    // Turns exactly at the ends, so the way stays the same however the frames fall.
    float step = speed * engine::Time::deltaTime();
    while (step > 0.0f) {
        const float room = direction_ > 0.0f ? distance - travelled_ : travelled_;
        // At 5.9 of 6 with a step of 0.3, it moves 0.1, turns here, then goes 0.2 back to 5.8.
        if (room <= 0.0f) {
            direction_ = -direction_;
            continue;
        }
        const float move = std::min(step, room);
        travelled_ = std::clamp(travelled_ + move * direction_, 0.0f, distance);
        transform().Translate(engine::Vector3(0.0f, 0.0f, move * direction_), engine::Space::Self);
        step -= move;
    }
}

PARCEL_REGISTER_TYPE(SidewalkMover)
