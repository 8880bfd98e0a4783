/*
 * Computes easing curves: the linear progress of a tween cycle goes in and the eased progress
 * comes out, using the standard library's sine, cosine and power. Both ends are returned before
 * any curve is evaluated, so rounding in a formula cannot move them.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine::tween {
namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticPeriod = 0.3f;
}  // namespace

float Evaluate(Ease ease, float t) {
    if (t <= 0.0f) return 0.0f;
    // OutElastic depends on this: its formula gives about 1.0005 at 1.
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            if (t < 0.5f) return 2.0f * t * t;
            return 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutBack: {
            // u runs from -1 to 0; at t = 0.5 the result is about 1.088, already past the end
            // value.
            const float u = t - 1.0f;
            return u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f;
        }
        case Ease::OutElastic: {
            // The sine starts a quarter period late so that the curve leaves 0 with amplitude 1.
            const float shift = kElasticPeriod / 4.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((t - shift) * (2.0f * kPi) / kElasticPeriod) + 1.0f;
        }
    }
    return t;
}

}  // namespace engine::tween
