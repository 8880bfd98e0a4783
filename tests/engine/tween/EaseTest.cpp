/*
 * Holds the easing curves to their mathematics through Evaluate, which maps progress from 0 to 1
 * onto an eased fraction. One test pins both ends and the midpoint, another compares densely with
 * the formulas in double precision, and the rest check shapes that a few points can't show:
 * symmetry, overshoot and decaying oscillation. The tests share no state, so their order doesn't
 * matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/tween/Ease.h"

namespace {

using engine::tween::Ease;
using engine::tween::Evaluate;

TEST(Ease, KeyPointsOfEveryCurve) {
    struct Case { const char* name; Ease ease; float half; };
    const Case cases[] = {
        {"Linear", Ease::Linear, 0.5f},
        {"InSine", Ease::InSine, 0.29289322f},     // 1 - cos(pi/4)
        {"OutSine", Ease::OutSine, 0.70710678f},   // sin(pi/4)
        {"InOutSine", Ease::InOutSine, 0.5f},
        {"InQuad", Ease::InQuad, 0.25f},
        {"OutQuad", Ease::OutQuad, 0.75f},
        {"InOutQuad", Ease::InOutQuad, 0.5f},
        {"OutBack", Ease::OutBack, 1.0876975f},    // 1 + 2.70158 (-1/8) + 1.70158 (1/4)
        {"OutElastic", Ease::OutElastic, 1.015625f},  // 1 + 2^-5 sin(150 degrees)
    };
    for (const Case& c : cases) {
        // The ends are compared exactly, the midpoint within 1e-5. For OutElastic the exact 1
        // differs from its formula, which gives 1 + 2^-10 sin(30 degrees), about 1.0005.
        EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f) << c.name;
        EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f) << c.name;
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-5f) << c.name;
        // Outside [0, 1] the progress is clamped.
        EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.0f) << c.name;
        EXPECT_EQ(Evaluate(c.ease, 1.5f), 1.0f) << c.name;
    }
}

// Every curve against its formula, written with the standard library's
// sine and power, over the whole cycle.
TEST(Ease, EveryCurveFollowsItsFormula) {
    const double pi = 3.14159265358979323846;
    struct Case {
        const char* name;
        Ease ease;
        // Lambdas without captures convert to this pointer type, which is why pi is passed in and
        // not captured.
        double (*formula)(double t, double pi);
    };
    const Case cases[] = {
        {"Linear", Ease::Linear, [](double t, double) { return t; }},
        {"InSine", Ease::InSine, [](double t, double pi) { return 1.0 - std::cos(t * pi / 2.0); }},
        {"OutSine", Ease::OutSine, [](double t, double pi) { return std::sin(t * pi / 2.0); }},
        {"InOutSine", Ease::InOutSine, [](double t, double pi) { return -0.5 * (std::cos(pi * t) - 1.0); }},
        {"InQuad", Ease::InQuad, [](double t, double) { return t * t; }},
        {"OutQuad", Ease::OutQuad, [](double t, double) { return t * (2.0 - t); }},
        {"InOutQuad", Ease::InOutQuad,
         [](double t, double) { return t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t); }},
        {"OutBack", Ease::OutBack,
         [](double t, double) {
             // At t = 0.5, u is -0.5 and the result is 0.25 x 0.35079 + 1 = 1.0877, the midpoint
             // listed in the first test.
             const double u = t - 1.0, s = 1.70158;
             return u * u * ((s + 1.0) * u + s) + 1.0;
         }},
        {"OutElastic", Ease::OutElastic,
         [](double t, double pi) { return std::pow(2.0, -10.0 * t) * std::sin((t - 0.075) * 2.0 * pi / 0.3) + 1.0; }},
    };
    for (const Case& c : cases) {
        double worst = 0.0;
        // Leaves out both ends: at 1 the OutElastic formula is about 0.0005 above the value
        // Evaluate returns, far past the 1e-6 bound.
        for (int i = 1; i < 4096; ++i) {
            // Multiples of 1/4096 are exact in float, so t has no rounding error and the
            // difference is Evaluate's own.
            const float t = static_cast<float>(i) / 4096.0f;
            worst = std::max(worst, std::abs(static_cast<double>(Evaluate(c.ease, t)) - c.formula(t, pi)));
        }
        EXPECT_LT(worst, 1e-6) << c.name;
    }
}

TEST(Ease, InOutCurvesAreSymmetric) {
    for (Ease ease : {Ease::InOutSine, Ease::InOutQuad})
        for (float t : {0.1f, 0.3f, 0.45f})
            EXPECT_NEAR(Evaluate(ease, t) + Evaluate(ease, 1.0f - t), 1.0f, 1e-6f);
    // 2 x 0.25^2 = 0.125, and for the sine (1 - cos(45 degrees)) / 2 = 0.1464.
    EXPECT_NEAR(Evaluate(Ease::InOutQuad, 0.25f), 0.125f, 1e-6f);
    EXPECT_NEAR(Evaluate(Ease::InOutSine, 0.25f), 0.14644661f, 1e-6f);
}

TEST(Ease, OutBackOvershootsByAboutTenPercent) {
    float peak = 0.0f, at = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        const float t = static_cast<float>(i) / 1000.0f;
        // Strictly greater keeps the first of equal samples. The cubic's slope is zero at t - 1 =
        // -0.42, so the peak is at t = 0.58.
        if (Evaluate(Ease::OutBack, t) > peak) {
            peak = Evaluate(Ease::OutBack, t);
            at = t;
        }
    }
    // The classic overshoot constant gives a peak of 1.1 near t = 0.58.
    EXPECT_NEAR(peak, 1.1f, 2e-4f);
    EXPECT_NEAR(at, 0.58f, 0.01f);
    // It never dips below its start.
    for (int i = 0; i <= 100; ++i) EXPECT_GE(Evaluate(Ease::OutBack, static_cast<float>(i) / 100.0f), 0.0f);
}

TEST(Ease, OutElasticRingsPastTheEndAndDecays) {
    // Period 0.3: the first crest is at t = 0.15 with height 1 + 2^-1.5.
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.15f), 1.0f + 0.35355339f, 1e-5f);
    // The first trough at t = 0.3 lies below 1.
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.3f), 1.0f - 0.125f, 1e-5f);
    // Later swings are smaller.
    float late = 0.0f;
    for (int i = 500; i < 1000; ++i)
        late = std::max(late, std::abs(Evaluate(Ease::OutElastic, static_cast<float>(i) / 1000.0f) - 1.0f));
    // From t = 0.5 on, the swing is bounded by 2^-5 = 0.03125, hence a limit of 0.04.
    EXPECT_LT(late, 0.04f);
}

}  // namespace
