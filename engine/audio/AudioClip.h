#pragma once
// A sound held in memory: interleaved float samples at the clip's own rate,
// mono or stereo. Clips come from WAV files (8-, 16-, 24- and 32-bit PCM,
// 32-bit float) or Ogg Vorbis files (.ogg, decoded whole when loaded); a
// clip's name is its file's stem. Clips of the asset root
// (assets/Sounds/NAME.ogg or NAME.wav) are loaded once and kept for the
// whole run.
//
// Scenes author a clip field as the clip's name ("clip": "BGM").

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace engine {

// A clip file is missing or cannot be read; the message names the file and
// what is wrong with it.
class AudioClipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AudioClip final : public Object {
    PARCEL_TYPE(AudioClip, ::engine::reflect::Reflected)
public:
    ~AudioClip() override;

    // assets/Sounds/NAME.ogg, or else NAME.wav, under the current asset root,
    // loaded on first use.
    static AudioClip& Load(const std::string& name);
    // Any WAV or Ogg Vorbis file (by its extension, .ogg), not cached; the
    // clip's name is the file's stem.
    static std::unique_ptr<AudioClip> LoadFile(const std::string& path);
    // Decodes WAV bytes; label names the source in error messages.
    static std::unique_ptr<AudioClip> FromWav(const std::string& name, const std::vector<unsigned char>& bytes,
                                              const std::string& label);
    // Decodes the bytes of an Ogg Vorbis file; a cut or damaged file (a page
    // whose checksum fails, no end of the stream) is an error, not a shorter clip.
    static std::unique_ptr<AudioClip> FromOgg(const std::string& name, const std::vector<unsigned char>& bytes,
                                              const std::string& label);
    // A clip made in code: interleaved samples in [-1, 1].
    static std::unique_ptr<AudioClip> Create(const std::string& name, int frequency, int channels,
                                             std::vector<float> samples);

    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Sample frames (one sample per channel each).
    int samples() const { return channels_ ? static_cast<int>(data_.size()) / channels_ : 0; }
    // Seconds.
    float length() const { return frequency_ ? static_cast<float>(samples()) / static_cast<float>(frequency_) : 0.0f; }
    // Interleaved samples in [-1, 1].
    const std::vector<float>& data() const { return data_; }

    // The device's copy of the samples (0 while no device is open). Audio only.
    unsigned int deviceBuffer() const { return buffer_; }
    void set_deviceBuffer(unsigned int buffer) { buffer_ = buffer; }

private:
    AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);

    int frequency_ = 0;
    int channels_ = 0;
    std::vector<float> data_;
    unsigned int buffer_ = 0;
};

}  // namespace engine

namespace engine::reflect {

// Clip fields: written and read as the clip's name; copies share the clip.
template <>
struct FieldOps<AudioClip*> {
    static void Write(AudioClip* const& clip, OrderedJson& out);
    static void Read(AudioClip*& clip, const Json& in, ReadContext&);
    static void Copy(AudioClip*& clip, AudioClip* const& source, const CopyContext&) { clip = source; }
};

template <>
struct FieldOps<Ref<AudioClip>> {
    static void Write(const Ref<AudioClip>& clip, OrderedJson& out) { FieldOps<AudioClip*>::Write(clip.get(), out); }
    static void Read(Ref<AudioClip>& clip, const Json& in, ReadContext& context) {
        AudioClip* loaded = nullptr;
        FieldOps<AudioClip*>::Read(loaded, in, context);
        clip = loaded;
    }
    static void Copy(Ref<AudioClip>& clip, const Ref<AudioClip>& source, const CopyContext&) { clip = source; }
};

}  // namespace engine::reflect
