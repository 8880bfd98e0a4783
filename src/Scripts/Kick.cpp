/*
 * Steps a value from an amplitude back to 0 along an ease.
 */
#include "Scripts/Kick.h"

void Kick::Start(float amplitude, float duration) {
    amplitude_ = amplitude;
    duration_ = duration;
    elapsed_ = 0.0f;
    value_ = amplitude;
    // A duration of zero or less never becomes active, so Advance never divides by it.
    active_ = duration > 0.0f && amplitude != 0.0f;
    if (!active_) value_ = 0.0f;
}

float Kick::Advance(float seconds) {
    if (!active_) return value_;
    elapsed_ += seconds;
    if (elapsed_ >= duration_) {
        active_ = false;
        value_ = 0.0f;
    } else {
        value_ = amplitude_ * (1.0f - engine::tween::Evaluate(ease_, elapsed_ / duration_));
    }
    return value_;
}
