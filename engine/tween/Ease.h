#pragma once
// Easing curves: map the linear progress of a tween cycle (0..1) to the
// eased progress. Every curve returns exactly 0 at 0 and exactly 1 at 1, so a
// tween always lands on its end value.

namespace engine::tween {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    OutBack,     // overshoots by about 10% before settling (overshoot 1.70158)
    OutElastic,  // rings past the end and decays (amplitude 1, period 0.3)
};

// The eased progress for t in [0, 1]; t is clamped to that range.
float Evaluate(Ease ease, float t);

}  // namespace engine::tween
