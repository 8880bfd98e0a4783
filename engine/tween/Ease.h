#pragma once
// Easing curves: map the linear progress of a tween cycle (0..1) to the
// eased progress. Every curve returns exactly 0 at 0 and exactly 1 at 1, so a
// tween always lands on its end value. Inline: the tween update evaluates one
// per tween per frame.

#include <bit>
#include <cstdint>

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

namespace ease_detail {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticPeriod = 0.3f;

// The curves run once per tween per frame, tens of thousands of times, so
// they use short polynomials instead of the library's sine and power, which
// must be exact over every float. They stay within 2e-7 of the true value
// on the ranges used here, far below what a tweened value can show.

// sin(x) for x in [-pi/2, pi/2]: its series up to x^11, summed in pairs of
// terms (a shorter chain of dependent steps than one term after the other).
[[gnu::always_inline]] inline float SinNear(float x) {
    const float z = x * x;
    const float z2 = z * z;
    const float low = 1.0f - z * (1.0f / 6.0f);
    const float middle = 1.0f / 120.0f - z * (1.0f / 5040.0f);
    const float high = 1.0f / 362880.0f - z * (1.0f / 39916800.0f);
    return x * (low + z2 * (middle + z2 * high));
}

// cos(x) for x in [0, pi].
[[gnu::always_inline]] inline float CosHalfTurn(float x) { return SinNear(kHalfPi - x); }

// Adding 1.5 * 2^23 to a float below 2^22 in size rounds it to a whole
// number, which then sits in the low bits of the sum: no conversions to and
// from int on the way.
constexpr float kRounder = 12582912.0f;

// 2^-x for x in [0, 126].
[[gnu::always_inline]] inline float Exp2Negative(float x) {
    const float shifted = x + kRounder;
    const float n = shifted - kRounder;       // the nearest whole power
    const float y = (n - x) * 0.69314718f;    // 2^(n - x) = e^y, |y| <= ln(2) / 2
    const float y2 = y * y;                   // the series of e^y up to y^6, in pairs of terms
    const float e = (1.0f + y) + y2 * ((0.5f + y * (1.0f / 6.0f)) +
                                       y2 * ((1.0f / 24.0f + y * (1.0f / 120.0f)) + y2 * (1.0f / 720.0f)));
    const std::uint32_t whole = std::bit_cast<std::uint32_t>(shifted) - std::bit_cast<std::uint32_t>(kRounder);
    return e * std::bit_cast<float>((127u - whole) << 23);  // times 2^-n
}

// cos(2 pi x) for x in [0, 2^21].
[[gnu::always_inline]] inline float CosTurns(float x) {
    const float r = x - ((x + kRounder) - kRounder);  // in [-1/2, 1/2] turn
    const float a = r < 0.0f ? -r : r;
    return SinNear(kHalfPi - a * (2.0f * kPi));
}
}  // namespace ease_detail

// The eased progress for t in [0, 1]; t is clamped to that range.
[[gnu::always_inline]] inline float Evaluate(Ease ease, float t) {
    using namespace ease_detail;
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - CosHalfTurn(t * kHalfPi);
        case Ease::OutSine:
            return SinNear(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (CosHalfTurn(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            if (t < 0.5f) return 2.0f * t * t;
            return 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f;
        }
        case Ease::OutElastic:
            // 2^(-10 t) sin(2 pi (t - period / 4) / period) + 1: the sine starts a
            // quarter period late, so that the curve leaves 0 with amplitude 1,
            // which makes it a cosine.
            return 1.0f - Exp2Negative(10.0f * t) * CosTurns(t * (1.0f / kElasticPeriod));
    }
    return t;
}

}  // namespace engine::tween
