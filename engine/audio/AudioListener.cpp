/*
 * Keeps the volume and pause flag in an extension of the current world; each setter stores its
 * value first, then has ApplyListener push the state to the open mixer.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"

namespace engine {
namespace {
struct ListenerState final : WorldExtension {
    float volume = 1.0f;
    bool pause = false;
};
ListenerState& State() { return World::Get().Extension<ListenerState>(); }
}  // namespace

float AudioListener::volume() { return State().volume; }
bool AudioListener::pause() { return State().pause; }

void AudioListener::set_volume(float volume) {
    // 1.5 is stored as 1, -0.2 as 0.
    State().volume = std::clamp(volume, 0.0f, 1.0f);
    detail::ApplyListener();
}

void AudioListener::set_pause(bool pause) {
    State().pause = pause;
    detail::ApplyListener();
}

}  // namespace engine
