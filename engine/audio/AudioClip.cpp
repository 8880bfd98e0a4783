/*
 * Turns WAV and Ogg Vorbis bytes into interleaved float samples held by AudioClip objects, and
 * keeps the clips loaded by name in a cache for the whole process. Load settles on a path, and on
 * a cache miss LoadFile reads the file whole and hands its bytes to FromOgg or FromWav. Both check
 * the container before they decode, and report a fault as an AudioClipError that starts with the
 * caller's label. Clip fields in scenes are read through Load, so fields that name the same sound
 * share one clip.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioBackend.h"

// The decoder's code is compiled once, in StbVorbis.cpp.
#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace engine {
namespace {

// Kept for the whole run, never torn down: no clip dies during exit while
// the device or a source might still reach it.
std::map<std::string, std::unique_ptr<AudioClip>>& Cache() {
    static auto* cache = new std::map<std::string, std::unique_ptr<AudioClip>>();
    return *cache;
}

// Built byte by byte, lowest first, so the result depends neither on the host's byte order nor on
// the alignment of p. The caller must have checked that four bytes are there.
std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// What FromWav keeps of the format chunk. blockAlign is the size in bytes of one sample frame over
// all channels: 4 for 16-bit stereo.
struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    int frequency = 0;
    int bits = 0;
    int blockAlign = 0;
};

// Relies on the format checks in FromWav: a float sample is taken as 32 bits wide, and a width
// other than 8, 16 or 24 falls through to the 32-bit case. Integers are divided by half their
// range, which brings them into [-1, 1]; float samples are passed on as stored, without clamping.
float DecodeSample(const unsigned char* p, const Format& format) {
    if (format.tag == kFormatFloat) {
        float value;
        std::uint32_t raw = U32(p);
        // Copies the bit pattern; a cast would convert the integer's value instead.
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }
    switch (format.bits) {
        // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255
        // becomes 127/128.
        case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16: return static_cast<std::int16_t>(U16(p)) / 32768.0f;
        case 24: {
            std::int32_t v = std::int32_t(p[0]) | std::int32_t(p[1]) << 8 | std::int32_t(p[2]) << 16;
            // Extends the sign of the 24-bit value: 0xFFFFFF is 16777215, less 16777216 gives -1.
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v) / 8388608.0f;
        }
        default: return static_cast<float>(static_cast<std::int32_t>(U32(p))) / 2147483648.0f;
    }
}

// Clips are held decoded in memory: ten minutes of stereo at 48 kHz is 230 MB.
constexpr unsigned int kMaxOggSeconds = 600;

// The checksum of an Ogg page: CRC-32 with polynomial 0x04C11DB7, not
// reflected, starting at zero, over the page with its checksum field zeroed.
std::uint32_t OggChecksum(const unsigned char* page, std::size_t size) {
    // Built once, on the first call. Entry i is byte i taken through eight single-bit steps, so
    // the loop below can advance a whole byte per lookup.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Bytes 22 to 25 are the checksum field; reading them as zero here leaves the caller's
        // bytes untouched.
        const unsigned char byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

// Walks the Ogg pages and raises the first fault: the decoder would take a
// cut or damaged file for a shorter clip, or decode noise from it.
void CheckOggPages(const std::vector<unsigned char>& bytes, const std::function<AudioClipError(const std::string&)>& fail) {
    // Tested ahead of the walk so that an empty file or one of another type gets its own message,
    // not a complaint about page 1.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) throw fail("not an Ogg file (no OggS page)");
    std::size_t at = 0;
    int page = 0;
    bool ended = false;
    while (at < bytes.size()) {
        ++page;
        const std::string which = "page " + std::to_string(page);
        // Whatever follows the page marked as last is refused, be it stray bytes or a second
        // stream chained on.
        if (ended) throw fail(which + " follows the end of the stream");
        // The fixed part of a page header is 27 bytes. This must hold before p[4], p[5], p[22] and
        // p[26] are read.
        if (bytes.size() - at < 27) throw fail("the file is cut short in " + which);
        const unsigned char* p = bytes.data() + at;
        if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) throw fail(which + " is not an Ogg page");
        // Byte 26 counts the entries of the segment table after the header, and the entries add up
        // to the body's size. With two entries of 255 and 10 the page takes 27 + 2 + 265 = 294
        // bytes.
        const std::size_t segments = p[26];
        if (bytes.size() - at < 27 + segments) throw fail("the file is cut short in " + which);
        std::size_t size = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i) size += p[27 + i];
        // Has to come before the checksum, which reads all size bytes of the page.
        if (bytes.size() - at < size) throw fail("the file is cut short in " + which);
        if (OggChecksum(p, size) != U32(p + 22)) throw fail(which + " is damaged (its checksum does not match)");
        // Flag 0x04 in the header marks the last page of the stream.
        ended = (p[5] & 0x04) != 0;
        at += size;
    }
    // A file cut exactly between two pages passes each check in the loop; just the missing end
    // flag gives it away.
    if (!ended) throw fail("the file is cut short (no end of the stream after page " + std::to_string(page) + ")");
}

}  // namespace

// Checks nothing itself: the factories below pass a positive rate, one or two channels and whole
// sample frames.
AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : frequency_(frequency), channels_(channels), data_(std::move(samples)) {
    name_ = std::move(name);
}

// Runs before the members are destroyed, so the clip is still whole while the sources let go of
// it.
AudioClip::~AudioClip() { detail::ReleaseClip(*this); }

std::unique_ptr<AudioClip> AudioClip::Create(const std::string& name, int frequency, int channels,
                                             std::vector<float> samples) {
    if (frequency <= 0) throw AudioClipError("clip '" + name + "': the sample rate must be positive");
    if (channels != 1 && channels != 2) throw AudioClipError("clip '" + name + "': only mono and stereo clips play");
    // Drops an incomplete last frame: five stereo samples become four.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    return std::unique_ptr<AudioClip>(new AudioClip(name, frequency, channels, std::move(samples)));
}

std::unique_ptr<AudioClip> AudioClip::FromWav(const std::string& name, const std::vector<unsigned char>& bytes,
                                              const std::string& label) {
    auto fail = [&](const std::string& why) { return AudioClipError(label + ": " + why); };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw fail("not a WAV file (no RIFF/WAVE header)");

    Format format;
    bool haveFormat = false;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t at = 12;
    // Chunks may come in either order, since decoding waits until the walk is over; if one is
    // repeated, the later one counts. Fewer than eight bytes left at the end cannot hold a chunk
    // header and are ignored.
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const std::size_t size = U32(chunk + 4);
        const std::size_t body = at + 8;
        // Compared with the bytes that remain, because body + size could overflow where size_t has
        // 32 bits.
        if (size > bytes.size() - body) {
            if (std::memcmp(chunk, "data", 4) == 0) throw fail("the sample data is cut short");
            throw fail("a chunk runs past the end of the file");
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) throw fail("the format chunk is too short");
            const unsigned char* f = bytes.data() + body;
            format.tag = U16(f);
            format.channels = U16(f + 2);
            // A rate of 2^31 or more turns negative here and is refused by the check for a
            // positive rate below.
            format.frequency = static_cast<int>(U32(f + 4));
            format.blockAlign = U16(f + 12);
            format.bits = U16(f + 14);
            if (format.tag == kFormatExtensible) {
                if (size < 40) throw fail("the extensible format chunk is too short");
                format.tag = U16(f + 24);  // the sub-format GUID starts with the plain format tag
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = bytes.data() + body;
            dataSize = size;
        }
        // If the last chunk is odd and its padding is absent, at lands one past the end and the
        // loop simply stops.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    if (!haveFormat) throw fail("no format chunk");
    // An empty data chunk still sets the pointer and gives a clip without samples.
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
    // Samples must be packed without gaps, as the decode loop steps by bytesPerSample alone. This
    // also keeps the divisor below from being zero.
    if (format.blockAlign != bytesPerSample * format.channels) throw fail("the block size does not match the format");

    // Rounds down to whole frames: 10 bytes of 16-bit stereo give 2 frames, and the last 2 bytes
    // are left out.
    const std::size_t frames = dataSize / static_cast<std::size_t>(format.blockAlign);
    std::vector<float> samples(frames * static_cast<std::size_t>(format.channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = DecodeSample(data + i * static_cast<std::size_t>(bytesPerSample), format);
    return std::unique_ptr<AudioClip>(new AudioClip(name, format.frequency, format.channels, std::move(samples)));
}

std::unique_ptr<AudioClip> AudioClip::FromOgg(const std::string& name, const std::vector<unsigned char>& bytes,
                                              const std::string& label) {
    const std::function<AudioClipError(const std::string&)> fail = [&](const std::string& why) {
        return AudioClipError(label + ": " + why);
    };
    CheckOggPages(bytes, fail);
    // The decoder takes the length as an int.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw fail("the file is too large");
    int error = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    if (!vorbis) throw fail("not a Vorbis stream, or its headers are damaged (decoder error " + std::to_string(error) + ")");
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const unsigned int frames = stb_vorbis_stream_length_in_samples(vorbis);
    std::vector<float> samples;
    // Faults found while the decoder is open are noted here and thrown after stb_vorbis_close,
    // since throwing at once would leak the decoder.
    std::string fault;
    if (info.channels != 1 && info.channels != 2)
        fault = std::to_string(info.channels) + " channels; only mono and stereo clips play";
    else if (info.sample_rate == 0)
        fault = "the sample rate is zero";
    else if (frames > kMaxOggSeconds * info.sample_rate)
        fault = "longer than " + std::to_string(kMaxOggSeconds / 60) + " minutes (clips are decoded whole)";
    else {
        samples.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(info.channels));
        std::size_t decoded = 0;  // frames
        while (decoded < frames) {
            // The decoder is told the room left in floats but returns sample frames, hence the
            // factor of channels in the offset. Capping a request at 2^20 floats (524288 stereo
            // frames) keeps it within an int.
            const int got = stb_vorbis_get_samples_float_interleaved(
                vorbis, info.channels, samples.data() + decoded * static_cast<std::size_t>(info.channels),
                static_cast<int>(std::min<std::size_t>(samples.size() - decoded * static_cast<std::size_t>(info.channels),
                                                       std::size_t(1) << 20)));
            // Without this a decoder that yields nothing more would loop forever; the shortfall is
            // caught by the comparison below.
            if (got <= 0) break;
            decoded += static_cast<std::size_t>(got);
        }
        if (decoded != frames)
            fault = "the Vorbis stream is damaged (" + std::to_string(decoded) + " of " + std::to_string(frames) +
                    " sample frames decode)";
    }
    stb_vorbis_close(vorbis);
    if (!fault.empty()) throw fail(fault);
    return std::unique_ptr<AudioClip>(
        new AudioClip(name, static_cast<int>(info.sample_rate), info.channels, std::move(samples)));
}

std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AudioClipError(path + ": cannot open the sound file");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw AudioClipError(path + ": cannot read the sound file");
    const std::filesystem::path file(path);
    // Just the exact extension .ogg selects the Vorbis decoder; any other file is read as WAV.
    if (file.extension() == ".ogg") return FromOgg(file.stem().string(), bytes, path);
    return FromWav(file.stem().string(), bytes, path);
}

AudioClip& AudioClip::Load(const std::string& name) {
    // A clip is NAME.ogg (compressed: the music and the long clips) or NAME.wav.
    std::string path = Assets::PathOf("Sounds/" + name + ".ogg");
    // The .ogg file wins when both exist.
    if (!std::filesystem::exists(path)) {
        const std::string wav = Assets::PathOf("Sounds/" + name + ".wav");
        if (!std::filesystem::exists(wav))
            throw AudioClipError("Sounds/" + name + ": no such sound (neither " + path + " nor " + wav + " exists)");
        path = wav;
    }
    auto& cache = Cache();
    // The key is the path found, not the name, so a name that resolves to a different file gets a
    // clip of its own.
    if (auto it = cache.find(path); it != cache.end()) return *it->second;
    std::unique_ptr<AudioClip> clip = LoadFile(path);
    AudioClip& ref = *clip;
    // Reached only after a successful load, so a failed one leaves no entry and the next call
    // tries again. Moving the pointer does not move the clip, and ref stays valid.
    cache[path] = std::move(clip);
    return ref;
}

}  // namespace engine

namespace engine::reflect {

void FieldOps<AudioClip*>::Write(AudioClip* const& clip, OrderedJson& out) {
    if (clip) out = clip->name(); else out = nullptr;
}

// The field does not own the clip, the cache does. When reading fails the field keeps its former
// value, as it is assigned only once Load has returned.
void FieldOps<AudioClip*>::Read(AudioClip*& clip, const Json& in, ReadContext&) {
    if (in.is_null()) {
        clip = nullptr;
        return;
    }
    if (!in.is_string()) throw ReadError("expected the name of a sound (a file in Sounds/)");
    try {
        clip = &AudioClip::Load(in.get<std::string>());
    } catch (const AudioClipError& e) {
        // Passed on as the reader's own error type, with the message that names the file.
        throw ReadError(e.what());
    }
}

}  // namespace engine::reflect
