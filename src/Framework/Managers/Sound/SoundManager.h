#pragma once

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/platform/Stopwatch.h"

namespace Framework::Managers::Sound {

// A play or stop asked for a name that no clip of the manager carries.
class UnknownSoundError : public std::runtime_error {
public:
    explicit UnknownSoundError(const std::string& soundName)
        : std::runtime_error("[SoundManager] There is no sound named '" + soundName + "' in SoundManager.") {}
};

// Plays the game's short sound effects from a small pool of sources that it
// makes itself (one child object per source) and hands out in rotation.
// Clips are known by name. A duplicate-prevented play restarts the source
// that already holds its clip, and is dropped when it comes sooner than
// minIntervalBetweenSounds milliseconds of real time after the previous
// duplicate-prevented play of that clip. The player's sound setting on the
// controller silences every play.
//
// A sound that happens somewhere in the world (PlaySoundAt) is panned by
// where that place is on screen: left of the main camera's view to the left
// speaker, right to the right. Sounds without a place play in the middle.
class SoundManager : public engine::Component {
    PARCEL_TYPE(SoundManager, ::engine::Component)
public:
    int maxStreams = 2;
    float minIntervalBetweenSounds = 100.0f;  // milliseconds
    std::vector<engine::Ref<engine::AudioClip>> soundClipSources;

    static void Describe(engine::reflect::Fields<SoundManager>& f);

    // The cached manager, or else the first live one in the loaded scenes.
    static SoundManager* Instance();

    float volume() const { return _volume; }
    // Sets every pool source's volume now; later plays use their own volume.
    void set_volume(float value);

    void StopAllSound();
    void StopSound(const std::string& soundName);
    void PlaySound(const std::string& soundName, float volume = 1.0f, float pitch = 1.0f,
                   bool preventDuplicate = false);
    void PlaySound(engine::AudioClip* audioClip, float volume = 1.0f, float pitch = 1.0f,
                   bool preventDuplicate = false);
    // As PlaySound by name, panned by where worldPosition is on screen.
    void PlaySoundAt(const std::string& soundName, engine::Vector3 worldPosition, float volume = 1.0f,
                     float pitch = 1.0f, bool preventDuplicate = false);

    // The pan for a place in the world: its horizontal place in the main
    // camera's view, from -kScreenEdgePan at the left edge to kScreenEdgePan
    // at the right. 0 without a main camera or behind it.
    static float PanAt(engine::Vector3 worldPosition);
    // A sound at the screen's edge is clearly on that side yet still heard
    // on both speakers.
    static constexpr float kScreenEdgePan = 0.35f;

    // Read access for tests and tools.
    const std::vector<engine::Ref<engine::AudioSource>>& sources() const { return audioSources; }
    int nextSourceIndex() const { return cursor; }

protected:
    void OnStart() override;

private:
    engine::AudioClip* ClipNamed(const std::string& soundName) const;
    void Play(engine::AudioClip* audioClip, float volume, float pitch, bool preventDuplicate, float pan);

    static inline engine::Ref<SoundManager> instance;

    std::vector<engine::Ref<engine::AudioSource>> audioSources;
    std::unordered_map<std::string, engine::Ref<engine::AudioClip>> soundClips;
    std::unordered_map<const engine::AudioClip*, engine::Stopwatch> stopWatches;
    int cursor = 0;
    float _volume = 0.0f;
};

}  // namespace Framework::Managers::Sound
