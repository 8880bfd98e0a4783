#include "engine/audio/Limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using engine::Limiter;

namespace {

constexpr int kRate = 44100;
constexpr float kCeiling = 0.8414f;
constexpr double kPi = 3.14159265358979323846;

// Interleaved stereo: the same sine on both sides.
std::vector<float> Sine(double hz, double amplitude, double seconds, double phase = 0.0) {
    const auto n = static_cast<std::size_t>(seconds * kRate);
    std::vector<float> out(2 * n);
    for (std::size_t i = 0; i < n; ++i)
        out[2 * i] = out[2 * i + 1] = static_cast<float>(amplitude * std::sin(2 * kPi * hz * double(i) / kRate + phase));
    return out;
}

float PeakFrom(const std::vector<float>& v, std::size_t fromFrame) {
    float peak = 0.0f;
    for (std::size_t i = 2 * fromFrame; i < v.size(); ++i) peak = std::max(peak, std::abs(v[i]));
    return peak;
}

// Under the ceiling the signal comes out unchanged, exactly latency() frames later.
TEST(Limiter, QuietSignalPassesUnchangedAndDelayed) {
    for (double amplitude : {0.05, 0.5, 0.8}) {
        Limiter limiter(kRate, kCeiling);
        const std::vector<float> in = Sine(441.0, amplitude, 0.2);
        std::vector<float> out = in;
        limiter.Process(out.data(), out.size() / 2);
        const auto latency = static_cast<std::size_t>(limiter.latency());
        for (std::size_t i = 0; i < 2 * latency; ++i) ASSERT_EQ(out[i], 0.0f) << i;
        for (std::size_t i = 2 * latency; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - 2 * latency]) << amplitude;
        EXPECT_EQ(limiter.lowestGain(), 1.0f) << amplitude;
    }
}

// Loud input is held at the ceiling; once it is gone the gain recovers.
TEST(Limiter, LoudSignalIsHeldAtTheCeilingThenReleased) {
    Limiter limiter(kRate, kCeiling);
    std::vector<float> in = Sine(441.0, 2.0, 0.3);
    const std::vector<float> quiet = Sine(441.0, 0.3, 1.0);
    in.insert(in.end(), quiet.begin(), quiet.end());
    std::vector<float> out = in;
    limiter.Process(out.data(), out.size() / 2);
    EXPECT_LE(PeakFrom(out, 0), kCeiling);
    EXPECT_GT(PeakFrom(std::vector<float>(out.begin(), out.begin() + 2 * kRate / 4), kRate / 10), 0.95f * kCeiling);
    // About what a peak of 2 needs (a little less at the sudden start, which overshoots between samples).
    EXPECT_LE(limiter.lowestGain(), kCeiling / 2.0f + 0.001f);
    EXPECT_GT(limiter.lowestGain(), 0.9f * kCeiling / 2.0f);
    // Three quarters of a second after the loud part the quiet one is back to its level.
    EXPECT_NEAR(PeakFrom(out, static_cast<std::size_t>(1.05 * kRate)), 0.3f, 0.003f);
}

// A tone whose samples all sit below the ceiling can still peak above it
// between them: at a quarter of the rate, a quarter cycle out of phase, the
// samples are 0.71 of a peak of 1. The limiter lowers it as if the peak were heard.
TEST(Limiter, PeaksBetweenSamplesCount) {
    Limiter limiter(kRate, kCeiling);
    std::vector<float> out = Sine(kRate / 4.0, 1.0, 0.2, kPi / 4);
    ASSERT_LT(PeakFrom(out, 0), kCeiling);
    limiter.Process(out.data(), out.size() / 2);
    const float settled = PeakFrom(out, kRate / 20);
    EXPECT_LT(settled, 0.7071f * kCeiling * 1.05f);
    EXPECT_GT(settled, 0.7071f * kCeiling * 0.9f);
}

// The mix hands the limiter blocks of any size: the result does not depend on them.
TEST(Limiter, BlockSizeDoesNotChangeTheResult) {
    std::vector<float> in = Sine(300.0, 1.5, 0.2);
    const std::vector<float> tail = Sine(300.0, 0.4, 0.2);
    in.insert(in.end(), tail.begin(), tail.end());
    std::vector<float> whole = in;
    Limiter one(kRate, kCeiling);
    one.Process(whole.data(), whole.size() / 2);
    for (std::size_t block : {1u, 7u, 441u, 4096u}) {
        Limiter limiter(kRate, kCeiling);
        std::vector<float> pieces = in;
        for (std::size_t at = 0; at < pieces.size() / 2; at += block)
            limiter.Process(pieces.data() + 2 * at, std::min(block, pieces.size() / 2 - at));
        EXPECT_EQ(pieces, whole) << "blocks of " << block;
    }
    // Reset forgets everything: the same input again gives the same output.
    one.Reset();
    std::vector<float> again = in;
    one.Process(again.data(), again.size() / 2);
    EXPECT_EQ(again, whole);
}

}  // namespace
