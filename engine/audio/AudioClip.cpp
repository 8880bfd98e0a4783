/*
 * Turns WAV files into clips of interleaved float samples and keeps each loaded clip in a cache
 * keyed by path. A sound field read from JSON goes through Load, which on a cache miss calls
 * LoadFile, then FromWav, then DecodeSample for each sample. Create builds a clip from samples
 * already in memory, outside the cache. Bad input raises AudioClipError, which the field reader
 * turns into a ReadError.
 */
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioBackend.h"

namespace engine {
namespace {

// Kept for the whole run, never torn down: no clip dies during exit while
// the device or a source might still reach it.
std::map<std::string, std::unique_ptr<AudioClip>>& Cache() {
    static auto* cache = new std::map<std::string, std::unique_ptr<AudioClip>>();
    return *cache;
}

// Assembles the value byte by byte, low byte first as WAV stores it, so neither alignment nor the
// host's byte order matters. The bytes 44 AC 00 00 (hex) give 68 + 172 * 256 = 44100.
std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    int frequency = 0;
    int bits = 0;
    int blockAlign = 0;
};

// Expects a format FromWav has accepted and bits / 8 readable bytes at p. Integer samples are
// divided by half their range, so 16-bit -32768 becomes -1 and 16384 becomes 0.5. Float samples
// pass through unscaled and may lie outside -1 to 1.
float DecodeSample(const unsigned char* p, const Format& format) {
    if (format.tag == kFormatFloat) {
        float value;
        std::uint32_t raw = U32(p);
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }
    switch (format.bits) {
        // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
        // gives about 0.992.
        case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16: return static_cast<std::int16_t>(U16(p)) / 32768.0f;
        case 24: {
            std::int32_t v = std::int32_t(p[0]) | std::int32_t(p[1]) << 8 | std::int32_t(p[2]) << 16;
            // Extends the sign of the 24-bit value by hand: FF FF FF reads as 16777215, and
            // subtracting 16777216 gives -1.
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v) / 8388608.0f;
        }
        // Reached by 32-bit PCM alone, as FromWav rejects the other widths.
        default: return static_cast<float>(static_cast<std::int32_t>(U32(p))) / 2147483648.0f;
    }
}

}  // namespace

// Checks nothing itself: Create and FromWav validate the rate and channel count before calling it.
AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : frequency_(frequency), channels_(channels), data_(std::move(samples)) {
    name_ = std::move(name);
}

// Sources must let go of the clip and its device buffer must be freed before the samples
// disappear.
AudioClip::~AudioClip() { detail::ReleaseClip(*this); }

std::unique_ptr<AudioClip> AudioClip::Create(const std::string& name, int frequency, int channels,
                                             std::vector<float> samples) {
    if (frequency <= 0) throw AudioClipError("clip '" + name + "': the sample rate must be positive");
    if (channels != 1 && channels != 2) throw AudioClipError("clip '" + name + "': only mono and stereo clips play");
    // Drops an incomplete last frame, so the sample count is a multiple of the channel count: 5
    // stereo samples become 4.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    return std::unique_ptr<AudioClip>(new AudioClip(name, frequency, channels, std::move(samples)));
}

std::unique_ptr<AudioClip> AudioClip::FromWav(const std::string& name, const std::vector<unsigned char>& bytes,
                                              const std::string& label) {
    auto fail = [&](const std::string& why) { return AudioClipError(label + ": " + why); };
    // The size test comes first, since the comparisons read up to byte 12. The RIFF size field
    // between the two tags is not checked.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw fail("not a WAV file (no RIFF/WAVE header)");

    Format format;
    bool haveFormat = false;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t at = 12;
    // Walks the chunks in file order and skips unknown ones. Fewer than 8 bytes left over cannot
    // hold a chunk header and are ignored.
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const std::size_t size = U32(chunk + 4);
        const std::size_t body = at + 8;
        // Compares by subtraction, which cannot wrap because the loop condition keeps body within
        // the file; adding a huge size to body could overflow where size_t is 32 bits.
        if (size > bytes.size() - body) {
            if (std::memcmp(chunk, "data", 4) == 0) throw fail("the sample data is cut short");
            throw fail("a chunk runs past the end of the file");
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) throw fail("the format chunk is too short");
            const unsigned char* f = bytes.data() + body;
            format.tag = U16(f);
            format.channels = U16(f + 2);
            format.frequency = static_cast<int>(U32(f + 4));
            format.blockAlign = U16(f + 12);
            format.bits = U16(f + 14);
            if (format.tag == kFormatExtensible) {
                // The sub-format GUID takes 16 bytes from offset 24, hence the minimum of 40.
                if (size < 40) throw fail("the extensible format chunk is too short");
                format.tag = U16(f + 24);  // the sub-format GUID starts with the plain format tag
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Points into bytes without copying. The samples are decoded after the loop, so the
            // format chunk may come before or after the data.
            data = bytes.data() + body;
            dataSize = size;
        }
        // A 5-byte chunk advances by 6. If the last chunk lacks its pad byte, the position lands
        // one past the end and the loop simply stops.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    if (!haveFormat) throw fail("no format chunk");
    if (!data) throw fail("no data chunk");

    const bool pcm = format.tag == kFormatPcm &&
                     (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
    const bool floating = format.tag == kFormatFloat && format.bits == 32;
    if (!pcm && !floating)
        throw fail("unsupported sample format (format tag " + std::to_string(format.tag) + ", " +
                   std::to_string(format.bits) + " bits); clips are 8/16/24/32-bit PCM or 32-bit float");
    if (format.channels != 1 && format.channels != 2)
        throw fail(std::to_string(format.channels) + " channels; only mono and stereo clips play");
    if (format.frequency <= 0) throw fail("the sample rate is zero");
    const int bytesPerSample = format.bits / 8;
    // Decoding steps by bytesPerSample, so samples must be packed without gaps: 16-bit stereo
    // needs a block of 4. This also rules out a zero divisor below.
    if (format.blockAlign != bytesPerSample * format.channels) throw fail("the block size does not match the format");

    // The division drops a partial last frame: 10 bytes in blocks of 4 give 2 frames. Empty data
    // gives a clip without samples, which BufferOf uploads as one silent frame.
    const std::size_t frames = dataSize / static_cast<std::size_t>(format.blockAlign);
    std::vector<float> samples(frames * static_cast<std::size_t>(format.channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = DecodeSample(data + i * static_cast<std::size_t>(bytesPerSample), format);
    return std::unique_ptr<AudioClip>(new AudioClip(name, format.frequency, format.channels, std::move(samples)));
}

// The clip is named after the file without its extension, while the full path labels the errors.
std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AudioClipError(path + ": cannot open the sound file");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw AudioClipError(path + ": cannot read the sound file");
    return FromWav(std::filesystem::path(path).stem().string(), bytes, path);
}

// A failed load throws before anything is stored, so the next call tries the file again. The map
// owns clips through pointers, so returned references stay valid as it grows.
AudioClip& AudioClip::Load(const std::string& name) {
    const std::string path = Assets::PathOf("Sounds/" + name + ".wav");
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return *it->second;
    std::unique_ptr<AudioClip> clip = LoadFile(path);
    AudioClip& ref = *clip;
    cache[path] = std::move(clip);
    return ref;
}

}  // namespace engine

namespace engine::reflect {

void FieldOps<AudioClip*>::Write(AudioClip* const& clip, OrderedJson& out) {
    if (clip) out = clip->name(); else out = nullptr;
}

// Loads the sound right away on first use. The field only borrows the clip, which the cache owns,
// and keeps its old value if loading throws.
void FieldOps<AudioClip*>::Read(AudioClip*& clip, const Json& in, ReadContext&) {
    if (in.is_null()) {
        clip = nullptr;
        return;
    }
    if (!in.is_string()) throw ReadError("expected the name of a sound (a file in Sounds/)");
    try {
        clip = &AudioClip::Load(in.get<std::string>());
    } catch (const AudioClipError& e) {
        throw ReadError(e.what());
    }
}

}  // namespace engine::reflect
