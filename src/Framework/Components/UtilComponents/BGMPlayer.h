#pragma once
// Controls the music track: the audio source on its own object, whose clip,
// loop and other settings are authored in the scene. Starts or silences the
// track when created, pauses it, and moves it back to the start with a
// fade-in of its volume. The player keeps no volume of its own. Without
// autoPlay the source's playOnAwake is switched off on creation, so the track
// stays silent whatever the order of the components on the object.

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace Framework::Components::UtilComponents {

class BGMPlayer : public engine::Component {
    PARCEL_TYPE(BGMPlayer, ::engine::Component)
public:
    bool autoPlay = false;

    static void Describe(engine::reflect::Fields<BGMPlayer>& f);

    // The source's volume, 0 to 1.
    float volume() const;
    void set_volume(float value);

    void Pause();
    // Part of the player's interface; the framework's player does nothing here.
    void Play();
    // Position 0 and volume 0, then a fade of the volume to 1 over fade
    // seconds. It does not start a stopped or paused source.
    void PlayFromStart(float fade = 0.0f);

protected:
    void OnCreate() override;

private:
    engine::Ref<engine::AudioSource> audioSource;
};

}  // namespace Framework::Components::UtilComponents
