#pragma once
// A component that plays one clip at a time. Sources are not placed in the
// world: there is no distance attenuation (minDistance and maxDistance are
// kept for scenes that author them). A mono clip is heard where `pan` puts
// it between the speakers; a stereo clip plays its channels as authored.
//
// Playback position: Play() starts from `time`. After Stop(), and when a
// one-shot clip has played to its end, `time` is 0; writing `time` moves a
// playing or paused source at once and a stopped one for its next Play().
// So Play() on a playing source carries on; write time = 0 first to restart.
// Pause() holds the position, UnPause() (or Play()) carries on from it.
//
// The listener's pause (AudioListener) freezes every source where it is,
// without changing isPlaying.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
    PARCEL_TYPE(AudioSource, ::engine::Component)
public:
    AudioSource() = default;
    ~AudioSource() override;

    bool playOnAwake = true;   // plays when created (each time it is enabled)
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    static void Describe(reflect::Fields<AudioSource>& f);

    AudioClip* clip() const { return clip_.get(); }
    // A different clip stops the source and rewinds it; the same clip changes nothing.
    void set_clip(AudioClip* clip);
    float volume() const { return volume_; }
    void set_volume(float volume);  // clamped to [0, 1]
    // Playback speed factor: 2 plays twice as fast (and an octave higher).
    float pitch() const { return pitch_; }
    void set_pitch(float pitch);    // negative values count as 0
    bool loop() const { return loop_; }
    void set_loop(bool loop);
    // -1 only the left speaker, 0 both alike, 1 only the right. In between
    // the mixer's panning law applies; left plus right power stays within
    // about 1.5 dB of the centre's.
    float pan() const { return pan_; }
    void set_pan(float pan);  // clamped to [-1, 1]

    // Seconds into the clip.
    float time() const;
    void set_time(float seconds);
    bool isPlaying() const;
    bool isPaused() const;

    void Play();
    void Stop();
    void Pause();
    void UnPause();

    // The audio module only: moves the source onto the open mixer and off it,
    // keeps time while there is none, and lets go of a clip that dies.
    void AttachVoice();
    void DetachVoice();
    void Advance(float seconds);
    void DropClip(const AudioClip& clip);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum class State { Stopped, Playing, Paused };
    State voiceState() const;
    float ClampTime(float seconds) const;
    void ApplyPan();

    Ref<AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    float pan_ = 0.0f;

    // Without a mixer these are the truth; with one, the mixer's source is,
    // except pendingTime_: where a stopped source starts on its next Play().
    State state_ = State::Stopped;
    double position_ = 0.0;
    float pendingTime_ = 0.0f;
    unsigned int voice_ = 0;  // the mixer's source, 0 without one
    bool registered_ = false;
};

}  // namespace engine
