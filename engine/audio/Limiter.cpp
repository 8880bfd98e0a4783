/*
 * Delays a stereo signal and scales it by one gain worked out from frames that have not left yet.
 * Process() puts each frame in the delay line, has PeakOf() judge a slightly older one, turns that
 * peak into a needed gain, and shapes the gain by a release and a moving average before applying
 * it. Ring positions and the running sum carry over between calls, so a stream may be cut into
 * blocks of any size; Reset() starts a new one.
 */
#include "engine/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

// With the default times at 48000 Hz, the look-ahead is 144 frames and the latency 148; the delay
// line holds 149, one more than the latency. Over one release time the gap between the held gain
// and 1 shrinks to about 37 percent, so 0.5 recovers to about 0.82.
Limiter::Limiter(int frequency, float ceiling, float lookaheadSeconds, float releaseSeconds)
    : ceiling_(ceiling),
      lookahead_(std::max(1, static_cast<int>(std::lround(lookaheadSeconds * static_cast<float>(frequency))))),
      release_(1.0 - std::exp(-1.0 / (std::max(releaseSeconds, 1e-4f) * static_cast<double>(frequency)))),
      delay_(static_cast<std::size_t>(2 * (lookahead_ + kInterpolationDelay + 1))),
      need_(static_cast<std::size_t>(lookahead_ + 1)),
      smooth_(static_cast<std::size_t>(lookahead_)),
      window_(static_cast<std::size_t>(lookahead_ + 1)) {
    // Windowed-sinc interpolation at a quarter, a half and three quarters of
    // the way from one sample to the next, from the four samples on each side.
    const double pi = 3.14159265358979323846;
    for (int p = 0; p < 3; ++p) {
        const double t = 0.25 * (p + 1);
        double total = 0.0;
        for (int i = 0; i < kTaps; ++i) {
            const double u = (i - (kInterpolationDelay - 1)) - t;  // taps at -3..4 around the step
            const double sinc = std::abs(u) < 1e-9 ? 1.0 : std::sin(pi * u) / (pi * u);
            const double window = 0.5 * (1.0 + std::cos(pi * u / kInterpolationDelay));
            phases_[p][i] = static_cast<float>(sinc * window);
            total += sinc * window;
        }
        // Scaled to a sum of 1, so that a constant signal interpolates to its own level.
        for (float& c : phases_[p]) c = static_cast<float>(c / total);
    }
    Reset();
}

void Limiter::Reset() {
    for (auto& channel : history_) std::fill(std::begin(channel), std::end(channel), 0.0f);
    historyAt_ = 0;
    std::fill(delay_.begin(), delay_.end(), 0.0f);
    std::fill(need_.begin(), need_.end(), 1.0f);
    std::fill(smooth_.begin(), smooth_.end(), 1.0f);
    at_ = 0;
    windowHead_ = windowSize_ = 0;
    count_ = 0;
    held_ = 1.0;
    // Must agree with smooth_, which now holds lookahead_ ones, none of them below 1.
    sum_ = static_cast<double>(lookahead_);
    belowOne_ = 0;
    lowestGain_ = 1.0f;
}

float Limiter::PeakOf(int channel) const {
    // history_ holds the last kTaps frames, oldest at historyAt_; the frame
    // being judged is kInterpolationDelay behind the newest.
    const float* h = history_[channel];
    float taps[kTaps];
    for (int i = 0; i < kTaps; ++i) taps[i] = h[(historyAt_ + i) % kTaps];
    float peak = std::abs(taps[kInterpolationDelay - 1]);
    for (const auto& phase : phases_) {
        float v = 0.0f;
        for (int i = 0; i < kTaps; ++i) v += phase[i] * taps[i];
        peak = std::max(peak, std::abs(v));
    }
    return peak;
}

void Limiter::Process(float* samples, std::size_t frames) {
    const std::size_t delayFrames = delay_.size() / 2;
    const auto look = static_cast<std::size_t>(lookahead_);
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = samples + 2 * f;
        history_[0][historyAt_] = frame[0];
        history_[1][historyAt_] = frame[1];
        historyAt_ = (historyAt_ + 1) % kTaps;
        const std::size_t in = at_ % delayFrames;
        delay_[2 * in] = frame[0];
        delay_[2 * in + 1] = frame[1];

        // The gain the judged frame needs, into the sliding minimum.
        const float peak = std::max(PeakOf(0), PeakOf(1));
        // A peak of 1.0 with a ceiling of 0.5 needs a gain of 0.5.
        const float need = peak > ceiling_ ? ceiling_ / peak : 1.0f;
        const std::size_t slot = count_ % need_.size();
        need_[slot] = need;
        while (windowSize_ > 0) {
            const std::size_t back = window_[(windowHead_ + windowSize_ - 1) % window_.size()];
            if (need_[back % need_.size()] < need) break;
            --windowSize_;
        }
        window_[(windowHead_ + windowSize_) % window_.size()] = count_;
        ++windowSize_;
        while (window_[windowHead_] + look < count_) {
            windowHead_ = (windowHead_ + 1) % window_.size();
            --windowSize_;
        }
        const double lowest = need_[window_[windowHead_] % need_.size()];

        // Falls at once to what the window needs, recovers over the release.
        held_ = std::min(lowest, held_ + (1.0 - held_) * release_);
        // The release only creeps towards 1, so the last millionth is snapped to it; otherwise
        // belowOne_ would stay above 0 long after a peak.
        const auto released = static_cast<float>(held_ > 0.999999 ? 1.0 : held_);
        float& old = smooth_[count_ % look];
        belowOne_ += (released < 1.0f) - (old < 1.0f);
        sum_ += static_cast<double>(released) - static_cast<double>(old);
        old = released;
        // Drops the rounding error that the additions and subtractions have gathered.
        if (belowOne_ == 0) sum_ = static_cast<double>(lookahead_);
        // The average turns a step into a ramp: with a look-ahead of 4, a held gain that falls
        // from 1 to 0.5 and stays there gives 0.875, 0.75, 0.625 and 0.5.
        const float gain = belowOne_ == 0 ? 1.0f : static_cast<float>(std::min(1.0, sum_ / lookahead_));
        lowestGain_ = std::min(lowestGain_, gain);

        // Out goes the frame from latency() frames ago.
        const std::size_t out = (at_ + 1) % delayFrames;
        frame[0] = delay_[2 * out] * gain;
        frame[1] = delay_[2 * out + 1] * gain;
        ++at_;
        ++count_;
    }
}

}  // namespace engine
