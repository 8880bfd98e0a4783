#pragma once

#include "engine/tween/Ease.h"

// A knock away from rest that comes back: Start puts the value at an
// amplitude, and Advance brings it back to exactly 0 over the duration along
// an ease (out-elastic rings past rest a few times, as a spring does). The
// feel components drive a squash, a recoil and a camera punch with it, one
// step a frame, so nothing is allocated and nothing is left off rest.
class Kick {
public:
    explicit Kick(engine::tween::Ease ease = engine::tween::Ease::OutElastic) : ease_(ease) {}

    void Start(float amplitude, float duration);
    // Moves on by the given seconds and returns the value now.
    float Advance(float seconds);

    float value() const { return value_; }
    // Between a start and the moment the value is back at rest.
    bool active() const { return active_; }

private:
    engine::tween::Ease ease_;
    float amplitude_ = 0.0f;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    float value_ = 0.0f;
    bool active_ = false;
};
