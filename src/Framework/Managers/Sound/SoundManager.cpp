/*
 * Plays clips through a fixed pool of audio sources that OnStart creates as child objects. The
 * play calls look up the clip by name or take it directly, work out a pan, and meet in Play, which
 * picks a source, sets it up and starts it. A cursor shared by all plays moves round the pool, so
 * a new sound can cut off the one its source was still playing. Names resolve only after OnStart
 * has filled the clip table; before that, a non-empty name throws.
 */
#include "Framework/Managers/Sound/SoundManager.h"

#include <algorithm>

#include "Framework/Components/Game/GameControllerBase.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace Framework::Managers::Sound {

using engine::AudioClip;
using engine::AudioSource;

void SoundManager::Describe(engine::reflect::Fields<SoundManager>& f) {
    f("maxStreams", &SoundManager::maxStreams)("minIntervalBetweenSounds", &SoundManager::minIntervalBetweenSounds)(
        "soundClipSources", &SoundManager::soundClipSources);
}

SoundManager* SoundManager::Instance() {
    if (!instance) instance = engine::FindObjectOfType<SoundManager>();
    return instance.get();
}

void SoundManager::OnStart() {
    const std::string& sourceTypeName = AudioSource::StaticType().name();
    for (int i = 0; i < maxStreams; ++i) {
        // The index makes the child names distinct: with maxStreams at 2 they end in 0 and 1.
        engine::GameObject* child =
            engine::World::Get().CreateGameObject(sourceTypeName + std::to_string(i), &transform());
        auto* source = child->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->set_loop(false);
        source->maxDistance = 99999.0f;
        source->minDistance = 0.0f;
        audioSources.emplace_back(source);
    }
    for (const auto& clip : soundClipSources)
        if (clip) soundClips[clip->name()] = clip;
    // Runs after the pool is filled so that it reaches the new sources; it also raises the stored
    // volume from its initial 0.
    set_volume(1.0f);
}

void SoundManager::set_volume(float value) {
    _volume = value;
    for (const auto& source : audioSources)
        if (source) source->set_volume(value);
}

void SoundManager::StopAllSound() {
    for (const auto& source : audioSources)
        if (source) source->Stop();
}

engine::AudioClip* SoundManager::ClipNamed(const std::string& soundName) const {
    auto it = soundClips.find(soundName);
    if (it == soundClips.end()) throw UnknownSoundError(soundName);
    return it->second.get();
}

void SoundManager::StopSound(const std::string& soundName) {
    if (soundName.empty()) return;
    // Called only for its exception: an unknown name throws here even when nothing is playing.
    ClipNamed(soundName);
    for (const auto& source : audioSources) {
        if (!source || !source->clip()) continue;
        // Compares names, so every source holding a clip of that name stops.
        if (source->clip()->name() == soundName) source->Stop();
    }
}

void SoundManager::PlaySound(const std::string& soundName, float volume, float pitch, bool preventDuplicate) {
    if (soundName.empty()) return;
    Play(ClipNamed(soundName), volume, pitch, preventDuplicate, 0.0f);
}

void SoundManager::PlaySound(AudioClip* audioClip, float volume, float pitch, bool preventDuplicate) {
    Play(audioClip, volume, pitch, preventDuplicate, 0.0f);
}

void SoundManager::PlaySoundAt(const std::string& soundName, engine::Vector3 worldPosition, float volume, float pitch,
                               bool preventDuplicate) {
    if (soundName.empty()) return;
    Play(ClipNamed(soundName), volume, pitch, preventDuplicate, PanAt(worldPosition));
}

float SoundManager::PanAt(engine::Vector3 worldPosition) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return 0.0f;
    const engine::Vector3 viewport = camera->WorldToViewportPoint(worldPosition);
    // Behind the camera the projection mirrors left and right: no side to take.
    if (!(viewport.z > 0.0f)) return 0.0f;
    // Maps 0..1 across the view to -1..1, then scales it: x = 0.75 gives 0.5 * 0.35 = 0.175.
    // Places off screen are clamped, so x = 1.5 pans no further than the right edge, 0.35.
    return std::clamp(viewport.x * 2.0f - 1.0f, -1.0f, 1.0f) * kScreenEdgePan;
}

void SoundManager::Play(AudioClip* audioClip, float volume, float pitch, bool preventDuplicate, float pan) {
    using Framework::Components::Game::GameControllerBase;
    // With no controller there is no setting to obey, and the sound plays.
    if (GameControllerBase* controller = GameControllerBase::Instance(); controller && !controller->sound()) return;
    // No pool yet (before the first frame) or an empty one: nothing can play.
    if (audioSources.empty()) return;

    AudioSource* chosen = audioSources[static_cast<std::size_t>(cursor)].get();
    if (preventDuplicate) {
        // The search doesn't stop at the first match, so the last source holding the clip is the
        // one used.
        for (const auto& source : audioSources)
            if (source && source->clip() && source->clip() == audioClip) chosen = source.get();
    }
    if (!chosen) return;
    chosen->set_clip(audioClip);
    chosen->set_volume(volume);
    chosen->set_pitch(pitch);
    chosen->set_pan(pan);

    if (preventDuplicate) {
        auto found = stopWatches.find(audioClip);
        if (found != stopWatches.end()) {
            const auto elapsed = found->second.ElapsedMilliseconds();
            // With the default of 100, a repeat after 60 ms is dropped and one after exactly 100
            // ms plays. A dropped play leaves the stopwatch running and the cursor in place, so
            // the interval counts from the last play let through.
            if (static_cast<double>(minIntervalBetweenSounds) > static_cast<double>(elapsed)) return;
        } else {
            found = stopWatches.emplace(audioClip, engine::Stopwatch()).first;
            found->second.Start();
        }
        found->second.Restart();
    }

    chosen->set_time(0.0f);
    chosen->Play();
    // The cursor moves on after every started play, even one that reused another source, and wraps
    // at the end of the pool.
    cursor += 1;
    if (cursor == static_cast<int>(audioSources.size())) cursor = 0;
}

PARCEL_REGISTER_TYPE(SoundManager)

}  // namespace Framework::Managers::Sound
