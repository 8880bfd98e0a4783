#include "engine/audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Limiter.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Os.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// The file mix renders at most this many frames per call; a
// longer frame is rendered in pieces, so nothing is allocated while playing.
constexpr int kMixBlockFrames = 4096;

struct State {
    Audio::Backend backend = Audio::Backend::None;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    LPALCDEVICEPAUSESOFT devicePause = nullptr;
    LPALCDEVICERESUMESOFT deviceResume = nullptr;
    bool devicePaused = false;
    bool suspended = false;  // the host's hold (Audio::Suspend)
    bool floatBuffers = false;
    int resampler = -1;  // the resampler every source uses, -1 for the library's default

    double elapsed = 0.0;     // seconds of mix asked for since the mix opened
    std::int64_t rendered = 0;  // sample frames produced since then
    std::vector<float> mix = std::vector<float>(kMixBlockFrames * Audio::kMixChannels);
    Limiter limiter{Audio::kMixFrequency, Audio::kMixCeiling};
    WavWriter file;

    std::vector<AudioSource*> sources;
    std::vector<AudioClip*> buffered;  // clips with a device buffer
};

// Never torn down: clips and sources may still reach it while the process exits.
State& S() {
    static State* state = new State();
    return *state;
}

// A file mix left open at exit still gets a complete header.
struct CloseFileAtExit {
    ~CloseFileAtExit() { S().file.Close(); }
} g_closeFileAtExit;

// An open output belongs to the world that opened it, as its frame hook
// does: the world's end closes it (a file mix gets its complete header).
struct OpenOutput final : WorldExtension {
    ~OpenOutput() override { Audio::Close(); }
};

void InstallFrameHook() {
    World& world = World::Get();
    world.Extension<OpenOutput>();
    FramePhaseHooks& hooks = world.hooks();
    if (!hooks.audio) hooks.audio = [](float unscaledDelta) { Audio::Update(unscaledDelta); };
}

// Sources hold still and nothing is mixed: the listener's pause or the host's hold.
bool Held() { return AudioListener::pause() || S().suspended; }

void AttachAll() {
    for (AudioSource* source : S().sources) source->AttachVoice();
}

bool MakeCurrent(ALCdevice* device, const ALCint* attributes) {
    State& s = S();
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        return false;
    }
    s.device = device;
    s.context = context;
    s.floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    // Clips at a lower rate than the mix (the music is at 22050 Hz) are
    // resampled with the library's finest resampler, its last: the default
    // linear one leaves audible mirror images of high notes.
    s.resampler = -1;
    if (alIsExtensionPresent("AL_SOFT_source_resampler") == AL_TRUE) {
        const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
        if (count > 0) s.resampler = count - 1;
    }
    // Sources are heard by their pan (a direction) alone: no distance attenuation.
    alDistanceModel(AL_NONE);
    return true;
}

bool OpenFileMix() {
    State& s = S();
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return false;
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    s.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !s.renderSamples) return false;
    ALCdevice* device = openLoopback(nullptr);
    if (!device) return false;
    // Float output carries no dither; no limiter and no HRTF, so the file
    // holds the plain sum of the sources.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,            Audio::kMixFrequency,
                                 ALC_HRTF_SOFT,            ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,
                                 0};
    if (!MakeCurrent(device, attributes)) {
        alcCloseDevice(device);
        return false;
    }
    s.backend = Audio::Backend::File;
    s.elapsed = 0.0;
    s.rendered = 0;
    s.limiter.Reset();
    return true;
}

// No mixer at all: the sources keep time by themselves, and only the sample
// count of the frames' time is kept.
void OpenSilent() {
    State& s = S();
    s.backend = Audio::Backend::Silent;
    s.elapsed = 0.0;
    s.rendered = 0;
}

bool OpenDevice() {
    State& s = S();
    os::QuietSoundSystemReports();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return false;
    if (!MakeCurrent(device, nullptr)) {
        alcCloseDevice(device);
        return false;
    }
    if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device") == ALC_TRUE) {
        s.devicePause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
        s.deviceResume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    }
    s.backend = Audio::Backend::Device;
    return true;
}

void RenderMix(std::int64_t frames) {
    State& s = S();
    const bool paused = Held();
    while (frames > 0) {
        const int n = static_cast<int>(std::min<std::int64_t>(frames, kMixBlockFrames));
        if (paused) {
            // The listener's pause holds every source where it is, and what
            // the limiter still holds: nothing is mixed.
            s.file.AppendSilence(static_cast<std::size_t>(n));
        } else {
            s.renderSamples(s.device, s.mix.data(), n);
            s.limiter.Process(s.mix.data(), static_cast<std::size_t>(n));
            s.file.Append(s.mix.data(), static_cast<std::size_t>(n));
        }
        s.rendered += n;
        frames -= n;
    }
}

}  // namespace

bool Audio::Open(Mode mode, const std::string& path) {
    Close();
    State& s = S();
    InstallFrameHook();
    if (mode == Mode::File) {
        std::string error;
        if (!s.file.Open(path, kMixFrequency, kMixChannels, error)) {
            Log::Error("[Audio] Cannot write the audio file '" + path + "': " + error);
            return false;
        }
        if (!OpenFileMix()) {
            s.file.Close();
            Log::Error("[Audio] Cannot write the audio file '" + path + "': the audio library cannot mix offline");
            return false;
        }
    } else if (mode == Mode::Device) {
        if (!OpenDevice()) {
            OpenSilent();
            Log::Info("[Audio] No sound device could be opened; playing on a silent device.");
        }
    } else {
        OpenSilent();
    }
    if (s.context) {
        detail::ApplyListener();
        AttachAll();
    }
    return true;
}

void Audio::Close() {
    State& s = S();
    if (s.context) {
        for (AudioSource* source : s.sources) source->DetachVoice();
        for (AudioClip* clip : s.buffered) {
            ALuint buffer = clip->deviceBuffer();
            alDeleteBuffers(1, &buffer);
            clip->set_deviceBuffer(0);
        }
        s.buffered.clear();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(s.context);
        s.context = nullptr;
    }
    if (s.device) {
        alcCloseDevice(s.device);
        s.device = nullptr;
    }
    s.file.Close();
    s.backend = Backend::None;
    s.renderSamples = nullptr;
    s.devicePause = s.deviceResume = nullptr;
    s.devicePaused = false;
    s.suspended = false;
    s.elapsed = 0.0;
    s.rendered = 0;
}

Audio::Backend Audio::backend() { return S().backend; }

std::int64_t Audio::renderedFrames() { return S().rendered; }

int Audio::latencyFrames() { return S().limiter.latency(); }

void Audio::Suspend(bool suspended) {
    S().suspended = suspended;
    detail::ApplyListener();
}

bool Audio::suspended() { return S().suspended; }

void Audio::Update(float unscaledDelta) {
    State& s = S();
    const float delta = unscaledDelta > 0.0f ? unscaledDelta : 0.0f;
    // Sources without a mixer voice keep time themselves (frozen while the
    // listener is paused).
    if (!Held())
        for (AudioSource* source : s.sources) source->Advance(delta);  // never adds or removes sources
    if (s.backend == Backend::Silent || s.backend == Backend::File) {
        // Round the running total, not each frame, so N frames of dt make
        // exactly round(N * dt * rate) samples.
        s.elapsed += static_cast<double>(delta);
        const auto target = static_cast<std::int64_t>(std::llround(s.elapsed * kMixFrequency));
        if (target <= s.rendered) return;
        if (s.backend == Backend::File)
            RenderMix(target - s.rendered);
        else
            s.rendered = target;
    }
}

namespace detail {

bool MixerOpen() { return S().context != nullptr; }

int Resampler() { return S().resampler; }

unsigned int BufferOf(AudioClip& clip) {
    State& s = S();
    if (clip.deviceBuffer() || !s.context) return clip.deviceBuffer();
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const bool stereo = clip.channels() == 2;
    const std::vector<float>& data = clip.data();
    if (data.empty()) {
        const std::int16_t silence[2] = {0, 0};
        alBufferData(buffer, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, silence,
                     static_cast<ALsizei>(clip.channels() * sizeof(std::int16_t)), clip.frequency());
    } else if (s.floatBuffers) {
        alBufferData(buffer, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, data.data(),
                     static_cast<ALsizei>(data.size() * sizeof(float)), clip.frequency());
    } else {
        std::vector<std::int16_t> pcm(data.size());
        for (std::size_t i = 0; i < data.size(); ++i)
            pcm[i] = static_cast<std::int16_t>(std::lrint(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f));
        alBufferData(buffer, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip.frequency());
    }
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::Warning("[Audio] The sound '" + clip.name() + "' could not be handed to the mixer.");
        return 0;
    }
    clip.set_deviceBuffer(buffer);
    s.buffered.push_back(&clip);
    return buffer;
}

void ReleaseClip(AudioClip& clip) {
    State& s = S();
    for (AudioSource* source : s.sources) source->DropClip(clip);
    if (!clip.deviceBuffer()) return;
    if (s.context) {
        ALuint buffer = clip.deviceBuffer();
        alDeleteBuffers(1, &buffer);
    }
    clip.set_deviceBuffer(0);
    s.buffered.erase(std::remove(s.buffered.begin(), s.buffered.end(), &clip), s.buffered.end());
}

void RegisterSource(AudioSource& source) {
    State& s = S();
    if (std::find(s.sources.begin(), s.sources.end(), &source) != s.sources.end()) return;
    s.sources.push_back(&source);
    InstallFrameHook();
    source.AttachVoice();
}

void UnregisterSource(AudioSource& source) {
    State& s = S();
    source.DetachVoice();
    s.sources.erase(std::remove(s.sources.begin(), s.sources.end(), &source), s.sources.end());
}

void ApplyListener() {
    State& s = S();
    if (!s.context) return;
    alListenerf(AL_GAIN, AudioListener::volume());
    // A real device stops mixing while paused; the file mix checks the
    // pause as it renders.
    if (s.backend == Audio::Backend::Device && s.devicePause && s.deviceResume) {
        const bool pause = Held();
        if (pause && !s.devicePaused) s.devicePause(s.device);
        if (!pause && s.devicePaused) s.deviceResume(s.device);
        s.devicePaused = pause;
    }
}

}  // namespace detail
}  // namespace engine
