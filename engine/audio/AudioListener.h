#pragma once
// The global listener: one volume and one pause switch over every sound.
// The open audio output applies them at once; without one they are plain
// state that the next output picks up.

namespace engine {

class AudioListener {
public:
    static float volume() { return volume_; }
    static void set_volume(float volume);  // clamped to [0, 1]
    // While paused every source holds its position and the mix is silent.
    static bool pause() { return pause_; }
    static void set_pause(bool pause);
    static void Reset();

private:
    static inline float volume_ = 1.0f;
    static inline bool pause_ = false;
};

}  // namespace engine
