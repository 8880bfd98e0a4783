/*
 * Advances the game's clocks. BeginFrame clamps the real delta and scales it for game time; fixed
 * steps then borrow deltaTime between BeginFixedStep and EndFixedStep, which restores it from
 * frameDelta_.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(float realDelta) {
    // A 2 s hitch at timeScale 0.5 adds 1/3 s to unscaled time and 1/6 s to game time.
    const float delta = std::clamp(realDelta, 0.0f, kMaximumDeltaTime);
    ++frameCount_;
    unscaledDeltaTime_ = delta;
    unscaledTime_ += delta;
    frameDelta_ = delta * timeScale_;
    deltaTime_ = frameDelta_;
    time_ += frameDelta_;
}

void Time::BeginFixedStep() {
    inFixedStep_ = true;
    fixedTime_ += kFixedDeltaTime;
    deltaTime_ = kFixedDeltaTime;
}

void Time::EndFixedStep() {
    inFixedStep_ = false;
    deltaTime_ = frameDelta_;
}

void Time::Reset() {
    time_ = deltaTime_ = frameDelta_ = unscaledTime_ = unscaledDeltaTime_ = fixedTime_ = 0.0f;
    timeScale_ = 1.0f;
    frameCount_ = 0;
    targetFrameRate_ = -1;
    inFixedStep_ = false;
}

}  // namespace engine
