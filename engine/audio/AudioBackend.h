#pragma once
// What the audio module's parts share behind the public classes: the open
// mixer, the clips' device buffers and the live sources. Engine audio only.

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace engine::detail {

// True while a mixer context (a sound card, the silent mix or the file mix)
// is current; otherwise sources keep time by themselves.
bool MixerOpen();
// The resampler a new mixer source takes (-1: the library's default).
int Resampler();
// The clip's device buffer, uploaded on first use while the mixer is open.
unsigned int BufferOf(AudioClip& clip);
// A clip is going away: every source holding it lets go, its buffer is freed.
void ReleaseClip(AudioClip& clip);

// Live sources (in the world), so the mixer can bind and unbind them.
void RegisterSource(AudioSource& source);
void UnregisterSource(AudioSource& source);

// Pushes the listener's volume and pause to the open mixer.
void ApplyListener();

}  // namespace engine::detail
