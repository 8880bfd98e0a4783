#pragma once
// Frame time as the game reads it. The frame loop advances it; everything
// else only reads it (and sets timeScale).

#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    // A frame that took longer than this (a hitch, a debugger stop) counts as this long.
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    static float time() { return time_; }
    static float deltaTime() { return deltaTime_; }
    static float unscaledTime() { return unscaledTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    static float fixedTime() { return fixedTime_; }
    static float timeScale() { return timeScale_; }
    static void set_timeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    static std::int64_t frameCount() { return frameCount_; }
    static int targetFrameRate() { return targetFrameRate_; }
    static void set_targetFrameRate(int rate) { targetFrameRate_ = rate; }
    // True while physics steps run (deltaTime then reads the fixed step).
    static bool inFixedStep() { return inFixedStep_; }

    // Frame loop only.
    static void BeginFrame(float realDelta);
    static void BeginFixedStep();
    static void EndFixedStep();
    static void Reset();

private:
    static inline float time_ = 0.0f;
    static inline float deltaTime_ = 0.0f;
    static inline float frameDelta_ = 0.0f;
    static inline float unscaledTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float fixedTime_ = 0.0f;
    static inline float timeScale_ = 1.0f;
    static inline std::int64_t frameCount_ = 0;
    static inline int targetFrameRate_ = -1;
    static inline bool inFixedStep_ = false;
};

}  // namespace engine
