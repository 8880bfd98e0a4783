#include "engine/audio/AudioListener.h"

#include <algorithm>

namespace engine {

void AudioListener::set_volume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }
void AudioListener::set_pause(bool pause) { pause_ = pause; }
void AudioListener::Reset() {
    volume_ = 1.0f;
    pause_ = false;
}

}  // namespace engine
