#pragma once
// The master limiter of the rendered mixes: it keeps the stereo sum of every
// source below a ceiling, also between samples, when several loud sounds meet.
//
// It looks ahead: each sample leaves `latency()` frames after it came in, so
// that the gain can glide down before a peak instead of cutting into it, and
// recovers over the release time after it. Both channels share one gain, so
// a sound keeps its place between the speakers. Below the ceiling the signal
// passes unchanged (only delayed). Peaks between samples are estimated by
// interpolating three points between each pair of samples.
//
// All buffers are sized at construction: processing allocates nothing.

#include <cstddef>
#include <vector>

namespace engine {

class Limiter {
public:
    // ceiling: the highest level let through, as a linear amplitude.
    Limiter(int frequency, float ceiling, float lookaheadSeconds = 0.003f, float releaseSeconds = 0.15f);

    // Interleaved stereo, in place; the output is the input of latency() frames before.
    void Process(float* samples, std::size_t frames);
    void Reset();

    int latency() const { return lookahead_ + kInterpolationDelay; }
    float ceiling() const { return ceiling_; }
    // The smallest gain applied since the last Reset (1 when nothing was limited).
    float lowestGain() const { return lowestGain_; }

private:
    static constexpr int kTaps = 8;  // interpolation taps per phase
    static constexpr int kInterpolationDelay = kTaps / 2;

    float PeakOf(int channel) const;

    float ceiling_;
    int lookahead_;
    double release_;  // per-sample recovery coefficient

    // The last kTaps input frames, for the between-sample estimate.
    float history_[2][kTaps] = {};
    int historyAt_ = 0;
    float phases_[3][kTaps] = {};

    // Delay line of input frames, and the gain each one needs.
    std::vector<float> delay_;
    std::vector<float> need_;
    std::vector<float> smooth_;  // the released gains, for the moving average
    std::size_t at_ = 0;
    // A sliding minimum over the look-ahead window (indices into need_).
    std::vector<std::size_t> window_;
    std::size_t windowHead_ = 0;
    std::size_t windowSize_ = 0;
    std::size_t count_ = 0;  // frames processed, for the sliding window's ages
    double held_ = 1.0;      // the released envelope
    double sum_ = 0.0;       // running sum of smooth_
    int belowOne_ = 0;       // entries of smooth_ under 1 (the sum is exact when none are)
    float lowestGain_ = 1.0f;
};

}  // namespace engine
