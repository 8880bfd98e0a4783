#include "Framework/Components/UtilComponents/BGMPlayer.h"

#include "Framework/Components/UtilComponents/BGMPlayerUtils.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Framework::Components::UtilComponents {

void BGMPlayer::Describe(engine::reflect::Fields<BGMPlayer>& f) { f("autoPlay", &BGMPlayer::autoPlay); }

void BGMPlayer::OnCreate() {
    audioSource = GetComponent<engine::AudioSource>();
    if (!audioSource) {
        engine::Log::Warning("[BGMPlayer] No audio source on '" + gameObject().name() + "'.");
        return;
    }
    if (autoPlay) {
        audioSource->Play();
    } else {
        // The player decides whether the track starts: a source that plays on
        // creation and comes after the player on the object would otherwise
        // start it in its own creation step, after this one.
        audioSource->playOnAwake = false;
        audioSource->Stop();
    }
}

float BGMPlayer::volume() const { return audioSource ? audioSource->volume() : 0.0f; }

void BGMPlayer::set_volume(float value) {
    if (audioSource) audioSource->set_volume(value);
}

void BGMPlayer::Pause() {
    if (audioSource) audioSource->Pause();
}

void BGMPlayer::Play() {}

void BGMPlayer::PlayFromStart(float fade) {
    if (audioSource) audioSource->set_time(0.0f);
    set_volume(0.0f);
    BGMPlayerUtils::DOFade(this, 1.0f, fade);
}

PARCEL_REGISTER_TYPE(BGMPlayer)

}  // namespace Framework::Components::UtilComponents
