#include "engine/audio/AudioSource.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"

namespace engine {

void AudioSource::Describe(reflect::Fields<AudioSource>& f) {
    f.property("clip", &AudioSource::clip, &AudioSource::set_clip)
        .property("volume", &AudioSource::volume, &AudioSource::set_volume)
        .property("pitch", &AudioSource::pitch, &AudioSource::set_pitch)
        .property("loop", &AudioSource::loop, &AudioSource::set_loop)
        .property("pan", &AudioSource::pan, &AudioSource::set_pan);
    f("playOnAwake", &AudioSource::playOnAwake)("minDistance", &AudioSource::minDistance)(
        "maxDistance", &AudioSource::maxDistance);
}

AudioSource::~AudioSource() {
    // OnDestroy() clears registered_ after unregistering, so this covers a source destroyed
    // without it and does not unregister twice.
    if (registered_) detail::UnregisterSource(*this);
}

void AudioSource::OnCreate() {
    registered_ = true;
    detail::RegisterSource(*this);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    if (registered_) detail::UnregisterSource(*this);
    registered_ = false;
}

AudioSource::State AudioSource::voiceState() const {
    if (!voice_) return state_;
    ALint state = AL_STOPPED;
    alGetSourcei(voice_, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return State::Playing;
    if (state == AL_PAUSED) {
        // Paused just as it reached its end, the browser's mixer keeps the
        // source paused with its buffer processed: it has ended, and it is
        // handled as a stopped source (which such a mixer cannot seek).
        ALint queued = 0, processed = 0;
        alGetSourcei(voice_, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(voice_, AL_BUFFERS_PROCESSED, &processed);
        return queued > 0 && processed >= queued ? State::Stopped : State::Paused;
    }
    return State::Stopped;
}

float AudioSource::ClampTime(float seconds) const {
    AudioClip* c = clip();
    // Written as !(seconds > 0) so that NaN counts as 0, along with negative times. The check for
    // an empty clip keeps the last frame below from becoming -1.
    if (!c || c->samples() == 0 || !(seconds > 0.0f)) return 0.0f;
    // The last sample frame is the farthest a source can be placed.
    const float last = static_cast<float>(c->samples() - 1) / static_cast<float>(c->frequency());
    return std::min(seconds, last);
}

void AudioSource::set_clip(AudioClip* newClip) {
    if (newClip == clip()) return;
    // Stop first: OpenAL refuses to change the buffer of a playing or paused source.
    Stop();
    clip_ = newClip;
    if (voice_) alSourcei(voice_, AL_BUFFER, newClip ? static_cast<ALint>(detail::BufferOf(*newClip)) : 0);
}

void AudioSource::set_volume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (voice_) alSourcef(voice_, AL_GAIN, volume_);
}

void AudioSource::set_pitch(float pitch) {
    pitch_ = pitch > 0.0f ? pitch : 0.0f;
    if (voice_) alSourcef(voice_, AL_PITCH, pitch_);
}

void AudioSource::set_loop(bool loop) {
    loop_ = loop;
    if (voice_) alSourcei(voice_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::set_pan(float pan) {
    pan_ = std::clamp(pan, -1.0f, 1.0f);
    if (voice_) ApplyPan();
}

void AudioSource::ApplyPan() {
    // A direction around the listener: straight ahead at 0, fully to a side
    // at +-1. With no distance model only the direction counts.
    const float angle = pan_ * 1.57079633f;
    // x points right and -z ahead: a pan of 0.5 gives an angle of about 0.785 and the position
    // (0.707, 0, -0.707).
    alSource3f(voice_, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
}

float AudioSource::time() const {
    const State state = voiceState();
    // A stopped source reports where its next Play() starts. That is 0 once a one-shot clip runs
    // out on a voice, because Play() cleared pendingTime_ when it began.
    if (state == State::Stopped) return pendingTime_;
    if (!voice_) return static_cast<float>(position_);
    ALfloat offset = 0.0f;
    alGetSourcef(voice_, AL_SEC_OFFSET, &offset);
    return offset;
}

void AudioSource::set_time(float seconds) {
    const float t = ClampTime(seconds);
    if (voiceState() == State::Stopped) {
        pendingTime_ = t;
    } else if (voice_) {
        alSourcef(voice_, AL_SEC_OFFSET, t);
    } else {
        position_ = t;
    }
}

bool AudioSource::isPlaying() const { return voiceState() == State::Playing; }
bool AudioSource::isPaused() const { return voiceState() == State::Paused; }

void AudioSource::Play() {
    if (!clip()) return;
    const State state = voiceState();
    if (state == State::Playing) return;
    if (voice_) {
        // A paused source resumes where it was. A stopped one is rewound
        // first and only then placed: a source that played to its end counts
        // its buffer as processed, and some mixers (the browser's) cannot
        // seek such a source at all. A rewound one starts from the offset
        // set on it in every implementation.
        if (state == State::Stopped) {
            alSourceRewind(voice_);
            if (pendingTime_ > 0.0f) alSourcef(voice_, AL_SEC_OFFSET, pendingTime_);
        }
        alSourcePlay(voice_);
    } else {
        if (state == State::Stopped) position_ = pendingTime_;
        state_ = State::Playing;
    }
    pendingTime_ = 0.0f;
}

void AudioSource::Stop() {
    if (voice_) alSourceStop(voice_);
    state_ = State::Stopped;
    position_ = 0.0;
    pendingTime_ = 0.0f;
}

void AudioSource::Pause() {
    if (voiceState() != State::Playing) return;
    if (voice_) alSourcePause(voice_);
    state_ = State::Paused;
}

void AudioSource::UnPause() {
    if (voiceState() != State::Paused) return;
    if (voice_) alSourcePlay(voice_);
    state_ = State::Playing;
}

void AudioSource::Advance(float seconds) {
    if (voice_ || state_ != State::Playing) return;
    AudioClip* c = clip();
    const double length = c ? static_cast<double>(c->samples()) / c->frequency() : 0.0;
    if (length <= 0.0) {
        Stop();
        return;
    }
    // Pitch scales the clip time that passes. In a 2 second clip at position 1.9, 0.3 seconds at
    // pitch 1 lead to 2.2, which a loop wraps to 0.2 and a one-shot clip ends on.
    position_ += static_cast<double>(seconds) * pitch_;
    if (position_ >= length) {
        if (loop_)
            position_ = std::fmod(position_, length);
        else
            Stop();
    }
}

void AudioSource::AttachVoice() {
    if (voice_ || !detail::MixerOpen()) return;
    // Clears any earlier error, so that the check below tells only about alGenSources.
    alGetError();
    ALuint voice = 0;
    alGenSources(1, &voice);
    if (alGetError() != AL_NO_ERROR) return;  // out of voices: keep time without the mixer
    voice_ = voice;
    alSourcei(voice_, AL_SOURCE_RELATIVE, AL_TRUE);
    if (detail::Resampler() >= 0) alSourcei(voice_, AL_SOURCE_RESAMPLER_SOFT, detail::Resampler());
    ApplyPan();
    alSourcef(voice_, AL_GAIN, volume_);
    alSourcef(voice_, AL_PITCH, pitch_);
    alSourcei(voice_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    AudioClip* c = clip();
    alSourcei(voice_, AL_BUFFER, c ? static_cast<ALint>(detail::BufferOf(*c)) : 0);
    if (state_ != State::Stopped && c) {
        const State was = state_;
        alSourcef(voice_, AL_SEC_OFFSET, static_cast<float>(position_));
        // A paused source is started before it is paused, since alSourcePause has no effect on a
        // source that has not played.
        alSourcePlay(voice_);
        if (was == State::Paused) alSourcePause(voice_);
    }
}

void AudioSource::DetachVoice() {
    if (!voice_) return;
    // State and offset are read before the stop, which would lose both. pendingTime_ is left
    // alone, so a stopped source keeps its chosen start.
    const State state = voiceState();
    ALfloat offset = 0.0f;
    alGetSourcef(voice_, AL_SEC_OFFSET, &offset);
    alSourceStop(voice_);
    alSourcei(voice_, AL_BUFFER, 0);
    alDeleteSources(1, &voice_);
    voice_ = 0;
    state_ = state;
    position_ = state == State::Stopped ? 0.0 : static_cast<double>(offset);
}

void AudioSource::DropClip(const AudioClip& dying) {
    if (clip_.object() != &dying) return;
    Stop();
    // OpenAL will not delete a buffer that is still attached to a source, so it comes off here,
    // while the source is stopped.
    if (voice_) alSourcei(voice_, AL_BUFFER, 0);
    clip_.reset();
}

PARCEL_REGISTER_TYPE(AudioSource)

}  // namespace engine
