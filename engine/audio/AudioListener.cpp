/*
 * Stores the new volume or pause before calling detail::ApplyListener(), which takes no arguments
 * and so relies on that state being in place.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"

namespace engine {

void AudioListener::set_volume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    detail::ApplyListener();
}

void AudioListener::set_pause(bool pause) {
    pause_ = pause;
    detail::ApplyListener();
}

void AudioListener::Reset() {
    volume_ = 1.0f;
    pause_ = false;
    detail::ApplyListener();
}

}  // namespace engine
