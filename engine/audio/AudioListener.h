#pragma once
// The global listener: one volume and one pause switch over every sound.
// The audio device applies them; without one they are plain state.

namespace engine {

class AudioListener {
public:
    static float volume() { return volume_; }
    static void set_volume(float volume);
    static bool pause() { return pause_; }
    static void set_pause(bool pause);
    static void Reset();

private:
    static inline float volume_ = 1.0f;
    static inline bool pause_ = false;
};

}  // namespace engine
