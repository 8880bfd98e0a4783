#pragma once
// The global listener: one volume and one pause switch over every sound.
// The open audio output applies them at once (and when it opens); without
// one they are plain state that the next output picks up. They are the
// world's: a new world starts at full volume, not paused.

namespace engine {

class AudioListener {
public:
    static float volume();
    static void set_volume(float volume);  // clamped to [0, 1]
    // While paused every source holds its position and the mix is silent.
    static bool pause();
    static void set_pause(bool pause);
};

}  // namespace engine
