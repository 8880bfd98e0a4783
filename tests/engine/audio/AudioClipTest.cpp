/*
 * Builds WAV images in memory and damaged copies of a real Ogg file, feeds them to the AudioClip
 * decoders, and checks either the decoded samples or the text of the error raised. Valid and
 * broken WAV inputs are parameter tables, each run by one test body, and most WAV rows start from
 * a WavLayout that BuildWav serialises. The remaining tests go through the asset root, which is
 * shared global state: some point it at a temporary folder, and their fixture puts it back
 * afterwards. The last ones inspect the real sounds and music, so replacing those assets can fail
 * them without any code change.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "AudioTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/Type.h"

using engine::AudioClip;
using engine::AudioClipError;

namespace {

// WAV bytes built field by field, so that each test can break one thing.
struct WavLayout {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    bool extensible = false;
    std::vector<unsigned char> data;
    // Both overrides are wider and signed so that -1 lies outside what the 16- and 32-bit file
    // fields can hold. Zero therefore stays usable as a deliberately wrong value.
    std::int64_t blockAlign = -1;       // -1: the right value
    std::int64_t dataSizeField = -1;    // -1: the real size
    bool oddChunkBeforeData = false;
    bool omitFormat = false;
    bool omitData = false;
};

// Low byte first, as RIFF requires, whatever the host's byte order: 0x4000 becomes 00 40.
void Put16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, which is why the format tag is spelled with a
// trailing space.
void PutTag(std::vector<unsigned char>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

// Assembles everything after the RIFF size field first, because that size is only known once the
// optional chunks are in. Overridden fields are written as given, so a broken layout yields a file
// that is wrong in that place and otherwise consistent.
std::vector<unsigned char> BuildWav(const WavLayout& layout) {
    std::vector<unsigned char> body;
    PutTag(body, "WAVE");
    if (!layout.omitFormat) {
        PutTag(body, "fmt ");
        // The extensible form adds 24 bytes to the plain 16: a 2-byte extension size, then the 22
        // bytes it announces (2 for valid bits, 4 for the speaker mask, 16 for the GUID).
        Put32(body, layout.extensible ? 40 : 16);
        Put16(body, layout.extensible ? 0xFFFE : layout.tag);
        Put16(body, layout.channels);
        Put32(body, layout.rate);
        // Bytes per frame: 2 channels of 16 bits give 4. The division truncates, so 12-bit mono
        // gives 1.
        const std::uint16_t align = layout.blockAlign >= 0 ? static_cast<std::uint16_t>(layout.blockAlign)
                                                         : static_cast<std::uint16_t>(layout.channels * layout.bits / 8);
        // The byte rate follows the overridden alignment too. With blockAlign 3 at 22050 Hz it is
        // 66150, so the two fields still agree and only the block size is at odds with the sample
        // format.
        Put32(body, layout.rate * align);
        Put16(body, align);
        Put16(body, layout.bits);
        if (layout.extensible) {
            Put16(body, 22);
            Put16(body, layout.bits);
            // The speaker mask has one bit set per channel: 3 has two bits for stereo, 4 has one
            // for mono.
            Put32(body, layout.channels == 2 ? 3 : 4);
            Put16(body, layout.tag);  // the sub-format GUID begins with the plain tag
            const unsigned char rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                            0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
            body.insert(body.end(), rest, rest + 14);
        }
    }
    if (layout.oddChunkBeforeData) {
        PutTag(body, "LIST");
        // The declared size leaves out the pad byte. A reader that advances by 3 instead of 4
        // lands on the padding and misses the data tag behind it.
        Put32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0});  // padded to an even size
    }
    if (!layout.omitData) {
        PutTag(body, "data");
        // The declared size may differ from the bytes that follow, which is how a truncated file
        // is imitated.
        Put32(body, layout.dataSizeField >= 0 ? static_cast<std::uint32_t>(layout.dataSizeField)
                                            : static_cast<std::uint32_t>(layout.data.size()));
        body.insert(body.end(), layout.data.begin(), layout.data.end());
    }
    std::vector<unsigned char> out;
    PutTag(out, "RIFF");
    // Counts the WAVE tag and the chunks but not the 8 bytes of the RIFF tag and this field. Two
    // 16-bit mono frames give a body of 4 + 24 + 12 = 40 in a file of 48 bytes.
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Takes ints so that character literals and values above 127 can share a list without narrowing
// errors. Each value keeps its low 8 bits.
std::vector<unsigned char> Bytes(std::initializer_list<int> values) {
    std::vector<unsigned char> out;
    for (int v : values) out.push_back(static_cast<unsigned char>(v));
    return out;
}

std::vector<unsigned char> Floats(std::initializer_list<float> values) {
    std::vector<unsigned char> out;
    for (float v : values) {
        unsigned char b[4];
        // Copies the bit pattern as it is, since float samples are stored in the file unconverted.
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    }
    return out;
}

// A frame holds one sample for each channel, so expected must have channels times frames entries.
// The label doubles as the file name handed to the decoder and as the source of the test's name.
struct FormatCase {
    const char* label;
    WavLayout layout;
    int channels;
    int frames;
    std::vector<float> expected;  // the decoded samples, interleaved
};

class WavFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WavFormats, DecodeToFloatSamples) {
    const FormatCase& c = GetParam();
    auto clip = AudioClip::FromWav("Clip", BuildWav(c.layout), c.label);
    EXPECT_EQ(clip->name(), "Clip");
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), static_cast<int>(c.layout.rate));
    // samples() counts frames, not single values: 8 bytes of 16-bit stereo are 2 samples here,
    // though data() holds 4.
    EXPECT_EQ(clip->samples(), c.frames);
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.frames) / static_cast<float>(c.layout.rate));
    // Fatal on a mismatch, because the loop below indexes the clip's data by the expected size.
    ASSERT_EQ(clip->data().size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(clip->data()[i], c.expected[i], 1e-6) << i;
}

WavLayout Layout(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits, std::vector<unsigned char> data,
                 std::uint32_t rate = 22050) {
    WavLayout s;
    s.tag = tag;
    s.channels = channels;
    s.bits = bits;
    s.data = std::move(data);
    s.rate = rate;
    return s;
}

WavLayout Extensible(WavLayout s) {
    s.extensible = true;
    return s;
}
WavLayout WithOddChunk(WavLayout s) {
    s.oddChunkBeforeData = true;
    return s;
}
// Turns the 2 bytes of a 16-bit mono frame into a data chunk that declares 3, from which one frame
// must still come out.
WavLayout WithTrailingByte(WavLayout s) {
    s.data.push_back(0x7F);  // half a frame: ignored
    return s;
}

// Integer samples are divided by half their range. 8-bit data is unsigned around 128, so 255 gives
// 127/128 and 192 gives 64/128 = 0.5. Wider data is signed with the low byte first: 00 40 is
// 16384/32768 = 0.5, 00 80 is -1, and the 24-bit 00 00 E0 is -2097152/8388608 = -0.25. Positive
// full scale thus stays just under 1. The extensible rows expect the same scaling as the plain
// ones.
INSTANTIATE_TEST_SUITE_P(
    Clips, WavFormats,
    ::testing::Values(
        FormatCase{"pcm8 mono", Layout(1, 1, 8, Bytes({128, 255, 0, 192})), 1, 4, {0.0f, 127 / 128.0f, -1.0f, 0.5f}},
        FormatCase{"pcm16 stereo", Layout(1, 2, 16, Bytes({0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F, 0x00, 0x80}), 44100), 2, 2,
                   {0.5f, -0.5f, 32767 / 32768.0f, -1.0f}},
        FormatCase{"pcm24 mono", Layout(1, 1, 24, Bytes({0x00, 0x00, 0x40, 0x00, 0x00, 0xE0})), 1, 2, {0.5f, -0.25f}},
        FormatCase{"pcm32 mono", Layout(1, 1, 32, Bytes({0, 0, 0, 0x40, 0, 0, 0, 0xC0})), 1, 2, {0.5f, -0.5f}},
        FormatCase{"float mono", Layout(3, 1, 32, Floats({0.25f, -0.75f, 1.0f})), 1, 3, {0.25f, -0.75f, 1.0f}},
        FormatCase{"extensible float stereo", Extensible(Layout(3, 2, 32, Floats({0.1f, 0.2f, -0.3f, -0.4f}))), 2, 2,
                   {0.1f, 0.2f, -0.3f, -0.4f}},
        FormatCase{"extensible pcm16 mono", Extensible(Layout(1, 1, 16, Bytes({0x00, 0x20}))), 1, 1, {0.25f}},
        FormatCase{"odd chunk before data", WithOddChunk(Layout(1, 1, 16, Bytes({0x00, 0x40}))), 1, 1, {0.5f}},
        FormatCase{"partial frame at the end", WithTrailingByte(Layout(1, 1, 16, Bytes({0x00, 0x40}))), 1, 1, {0.5f}},
        FormatCase{"empty data", Layout(1, 2, 16, {}), 2, 0, {}}),
    [](const ::testing::TestParamInfo<FormatCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "pcm8 mono"
        // becomes "pcm8_mono". Labels must stay distinct after the replacement, as duplicate names
        // are rejected.
        std::string name = info.param.label;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

struct BrokenCase {
    const char* label;
    std::vector<unsigned char> bytes;
    const char* reason;  // part of the message
};

class BrokenWavs : public ::testing::TestWithParam<BrokenCase> {};

// Checks that the message starts with the path passed in, then a colon and a space, and contains
// the reason somewhere after. An exception of another type is not caught here and fails the test.
TEST_P(BrokenWavs, RaiseAnErrorNamingTheFileAndTheFault) {
    const BrokenCase& c = GetParam();
    try {
        AudioClip::FromWav("Broken", c.bytes, "Sounds/Broken.wav");
        FAIL() << "no error for " << c.label;
    } catch (const AudioClipError& e) {
        const std::string message = e.what();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(message.rfind("Sounds/Broken.wav: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
}

// Works on its own copy, so the shared good layout stays intact for the next row. The plain
// function pointer accepts only lambdas without captures.
WavLayout Mutated(WavLayout s, void (*change)(WavLayout&)) {
    change(s);
    return s;
}
// Two frames of 0.5. The asset tests below count on exactly 2 samples, so changing the data means
// changing them as well.
const WavLayout kGood = Layout(1, 1, 16, Bytes({0x00, 0x40, 0x00, 0x40}));

// Each WAV row departs from the good layout in the one respect its reason names. Three channels
// get a matching block size of 6, so only the channel count can be refused; the cut-short row
// declares 400 bytes where 4 follow. The "OggS" row is 12 bytes long, as much as a RIFF header
// takes, so its tags are wrong rather than its length.
INSTANTIATE_TEST_SUITE_P(
    Clips, BrokenWavs,
    ::testing::Values(
        BrokenCase{"empty", {}, "not a WAV file"},
        BrokenCase{"another format", Bytes({'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}), "not a WAV file"},
        BrokenCase{"no format chunk", BuildWav(Mutated(kGood, [](WavLayout& s) { s.omitFormat = true; })),
                   "no format chunk"},
        BrokenCase{"no data chunk", BuildWav(Mutated(kGood, [](WavLayout& s) { s.omitData = true; })), "no data chunk"},
        BrokenCase{"data cut short", BuildWav(Mutated(kGood, [](WavLayout& s) { s.dataSizeField = 400; })),
                   "cut short"},
        BrokenCase{"12-bit samples", BuildWav(Mutated(kGood, [](WavLayout& s) { s.bits = 12; })),
                   "unsupported sample format"},
        BrokenCase{"64-bit float", BuildWav(Mutated(kGood, [](WavLayout& s) { s.tag = 3, s.bits = 64; })),
                   "unsupported sample format"},
        BrokenCase{"compressed", BuildWav(Mutated(kGood, [](WavLayout& s) { s.tag = 2; })), "unsupported sample format"},
        BrokenCase{"three channels", BuildWav(Mutated(kGood, [](WavLayout& s) { s.channels = 3; })), "3 channels"},
        BrokenCase{"wrong block size", BuildWav(Mutated(kGood, [](WavLayout& s) { s.blockAlign = 3; })),
                   "block size"},
        BrokenCase{"zero rate", BuildWav(Mutated(kGood, [](WavLayout& s) { s.rate = 0; })), "sample rate"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
        std::string name = info.param.label;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

class AudioClipAssets : public EngineFixture {
protected:
    // Runs even after a fatal assertion, so a test that moved the root cannot leave it moved for
    // the tests that read the real assets.
    void TearDown() override {
        engine::Assets::SetRoot(original_);
        EngineFixture::TearDown();
    }
    // Initialised when the fixture is constructed, before the test body can change the root.
    std::string original_ = engine::Assets::Root();
};

// Stream buffer iterators deliver raw bytes without skipping whitespace. A file that cannot be
// opened yields an empty vector, so callers have to notice that themselves.
std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the next one reads it. The folder must already exist.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
// Where each Ogg page of a file starts.
std::vector<std::size_t> OggPageStarts(const std::vector<unsigned char>& bytes) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at + 27 <= bytes.size();) {
        starts.push_back(at);
        // A page is a 27-byte header whose last byte counts the segments, a table with one length
        // byte for each segment, and then the segments. One segment of 30 bytes makes 27 + 1 + 30
        // = 58. The sizes are taken as given, so the input must be an intact file.
        std::size_t size = 27 + bytes[at + 26];
        for (std::size_t i = 0; i < bytes[at + 26]; ++i) size += bytes[at + 27 + i];
        at += size;
    }
    return starts;
}

// A damaged or cut Ogg file is an error naming the file and the fault, never
// a shorter clip or noise.
TEST_F(AudioClipAssets, BrokenOggFilesRaiseAnErrorNamingTheFileAndTheFault) {
    const auto good = ReadBytes(engine::Assets::PathOf("Sounds/Doong.ogg"));
    const auto pages = OggPageStarts(good);
    // The cases below index pages up to 2. This also stops the test when the sound file could not
    // be read.
    ASSERT_GE(pages.size(), 3u);
    // Each call damages a fresh copy, so faults do not add up from case to case.
    auto with = [&](auto change) {
        auto bytes = good;
        change(bytes);
        return bytes;
    };
    // Resizing to 40 bytes past the last page's start keeps its header but not its whole body,
    // while resizing to the start itself drops the page that marks the end of the stream. Every
    // Ogg page carries a checksum, so altering a single byte is enough to be detected. The page
    // after the end is imitated by appending the file's own first 60 bytes.
    const struct {
        const char* label;
        std::vector<unsigned char> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not an Ogg file"},
        {"a WAV file", BuildWav(kGood), "not an Ogg file"},
        {"cut inside a page", with([&](auto& b) { b.resize(pages.back() + 40); }), "cut short in page"},
        {"cut at a page's end", with([&](auto& b) { b.resize(pages.back()); }), "no end of the stream"},
        {"a changed sample byte", with([&](auto& b) { b[pages[2] + 100] ^= 0x5A; }), "damaged"},
        {"a changed header byte", with([&](auto& b) { b[pages[0] + 30] ^= 0x01; }), "damaged"},
        {"a page after the end", with([&](auto& b) { b.insert(b.end(), good.begin(), good.begin() + 60); }),
         "follows the end of the stream"},
        {"junk between pages", with([&](auto& b) { b.insert(b.begin() + std::ptrdiff_t(pages[1]), 40, 'x'); }),
         "not an Ogg page"},
    };
    for (const auto& c : cases) {
        try {
            AudioClip::FromOgg("Broken", c.bytes, "Sounds/Broken.ogg");
            // Not fatal, so the remaining cases still run. They share one test, hence the label in
            // each message.
            ADD_FAILURE() << "no error for " << c.label;
        } catch (const AudioClipError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("Sounds/Broken.ogg: ", 0), 0u) << c.label << ": " << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.label << ": " << message;
        }
    }
    // The file as it is decodes whole: the length its last page gives.
    const auto clip = AudioClip::FromOgg("Doong", good, "Doong.ogg");
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    // 41895 / 22050 = 1.9 s. The number belongs to this recording and has to change with it.
    EXPECT_EQ(clip->samples(), 41895);
}

// A clip's Ogg file is taken before its WAV file; files load by their extension.
TEST_F(AudioClipAssets, TheOggFileOfAClipComesFirst) {
    const std::string root = audiotest::TempPath("ogg-assets");
    std::filesystem::create_directories(root + "/Sounds");
    WriteBytes(root + "/Sounds/Sting.wav", BuildWav(kGood));
    // The real sound has to be looked up before SetRoot below moves the root to the temporary
    // folder.
    WriteBytes(root + "/Sounds/Sting.ogg", ReadBytes(engine::Assets::PathOf("Sounds/Panpare.ogg")));
    WriteBytes(root + "/Sounds/Broken.ogg", BuildWav(kGood));
    engine::Assets::SetRoot(root);

    AudioClip& clip = AudioClip::Load("Sting");
    EXPECT_GT(clip.samples(), 22050) << "the WAV file has 2 samples, the Ogg one 1.8 s";
    EXPECT_EQ(AudioClip::LoadFile(root + "/Sounds/Sting.wav")->samples(), 2);
    EXPECT_EQ(AudioClip::LoadFile(root + "/Sounds/Sting.ogg")->samples(), clip.samples());
    // The extension picks the decoder, not the content: valid WAV bytes under an .ogg name must be
    // refused.
    try {
        AudioClip::Load("Broken");
        FAIL() << "a WAV file named .ogg loaded";
    } catch (const AudioClipError& e) {
        EXPECT_NE(std::string(e.what()).find(root + "/Sounds/Broken.ogg: not an Ogg file"), std::string::npos)
            << e.what();
    }
}

TEST_F(AudioClipAssets, LoadsByNameFromTheSoundsFolderOnce) {
    const std::string root = audiotest::TempPath("assets");
    std::filesystem::create_directories(root + "/Sounds");
    const auto bytes = BuildWav(kGood);
    std::ofstream(root + "/Sounds/Blip.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    engine::Assets::SetRoot(root);

    AudioClip& clip = AudioClip::Load("Blip");
    EXPECT_EQ(clip.name(), "Blip");
    EXPECT_EQ(clip.samples(), 2);
    // Comparing addresses shows that the second load returns the same object, not an equal copy.
    EXPECT_EQ(&AudioClip::Load("Blip"), &clip);

    try {
        AudioClip::Load("Missing");
        FAIL() << "a missing sound loaded";
    } catch (const AudioClipError& e) {
        // With neither file present, the message names the WAV path, the one tried after the Ogg
        // path.
        EXPECT_NE(std::string(e.what()).find(root + "/Sounds/Missing.wav"), std::string::npos) << e.what();
    }
}

// The clips that the game and its buttons ask for exist, are short mono
// sounds (panned where they happen) and are not silent.
TEST_F(AudioClipAssets, GameSoundsAreAuthored) {
    for (const char* name : {"Panpare", "Puk", "Hit", "Hurt", "Pop", "Doong", "Toure", "Click", "Whoosh", "Catch"}) {
        AudioClip& clip = AudioClip::Load(name);
        EXPECT_EQ(clip.channels(), 1) << name;
        EXPECT_GT(clip.length(), 0.03f) << name;
        EXPECT_LT(clip.length(), 2.0f) << name;
        // The lower bound rejects silent or very faint sounds, the upper one those that reach full
        // scale and may be clipped.
        const double peak = audiotest::Peak(clip.data(), 0, clip.data().size());
        EXPECT_GT(peak, 0.3) << name;
        EXPECT_LT(peak, 0.99) << name;
    }
}

// The music is stereo, at least 32 s long, and repeats only at its end: no
// stretch of it is a copy of an earlier one. Its loop point is a step like
// those around it, so the loop does not click.
TEST_F(AudioClipAssets, MusicIsALongStereoLoopWithoutASeam) {
    AudioClip& music = AudioClip::Load("BGM");
    ASSERT_EQ(music.channels(), 2);
    EXPECT_EQ(music.frequency(), 22050);
    EXPECT_GE(music.length(), 32.0f);
    // Whole beats (120 a minute): a codec's padding would shift every loop.
    EXPECT_EQ(music.samples() % (22050 / 2), 0) << music.samples();
    const auto& d = music.data();
    const auto frames = static_cast<std::size_t>(music.samples());
    const auto rate = static_cast<std::size_t>(music.frequency());

    double energy = 0.0, difference = 0.0;
    // Rules out silence first, since the comparison below divides by the energy.
    for (std::size_t i = 0; i < d.size(); ++i) energy += double(d[i]) * d[i];
    EXPECT_GT(energy, 0.0);
    // Shifted by any number of half seconds up to the last 8 s, the music
    // differs from itself by at least half its own level.
    for (std::size_t shift = rate; shift + 8 * rate <= frames; shift += rate / 2) {
        // Both sums restart for each shift, as the overlap shrinks while the shift grows. For 32 s
        // of music the shifts run from 1 s to 24 s, leaving at least 8 s to compare.
        difference = 0.0;
        energy = 0.0;
        for (std::size_t i = 0; i + shift < frames; ++i)
            for (std::size_t c = 0; c < 2; ++c) {
                const double a = d[i * 2 + c], b = d[(i + shift) * 2 + c];
                difference += (a - b) * (a - b);
                energy += a * a;
            }
        // An exact repeat gives 0, while unrelated passages of equal level give about 1.41, the
        // square root of 2.
        EXPECT_GT(std::sqrt(difference / energy), 0.5) << "repeats after " << double(shift) / double(rate) << " s";
    }
    for (std::size_t c = 0; c < 2; ++c) {
        // The index wraps around, so frame 0 also stands for the one played after the last.
        auto at = [&](std::size_t frame) { return double(d[(frame % frames) * 2 + c]); };
        // The jump a listener hears when playback goes from the last frame back to the first.
        const double seam = std::abs(at(0) - at(frames - 1));
        double around = 0.0;  // the largest step within 20 ms on either side
        for (std::size_t k = 1; k < rate / 50; ++k) {
            around = std::max(around, std::abs(at(k) - at(k - 1)));
            around = std::max(around, std::abs(at(frames - k) - at(frames - k - 1)));
        }
        // The relative limit lets the seam be as steep as the music around it. The fixed limit
        // below keeps a loud passage from excusing a large jump.
        EXPECT_LE(seam, 1.5 * around) << "channel " << c;
        EXPECT_LT(seam, 0.05) << "channel " << c;
    }
}

TEST_F(AudioClipAssets, SceneFieldsNameTheClip) {
    engine::AudioSource* source = engine::World::Get().CreateGameObject("Music")->AddComponent<engine::AudioSource>();
    engine::reflect::FromJson(*source, engine::reflect::Json::parse(R"({"clip": "Pop", "volume": 0.25, "loop": true})"));
    // The name in the JSON must resolve to the same shared clip that Load returns.
    ASSERT_EQ(source->clip(), &AudioClip::Load("Pop"));
    EXPECT_FLOAT_EQ(source->volume(), 0.25f);
    EXPECT_TRUE(source->loop());
    EXPECT_EQ(engine::reflect::ToJson(*source)["clip"], "Pop");

    // An unknown clip name is a read error rather than a silent null. This relies on there being
    // no sound called "Boom" among the assets.
    EXPECT_THROW(engine::reflect::FromJson(*source, engine::reflect::Json::parse(R"({"clip": "Boom"})")),
                 engine::reflect::ReadError);
    // An explicit null, unlike an unknown name, is valid and clears the clip set earlier.
    engine::reflect::FromJson(*source, engine::reflect::Json::parse(R"({"clip": null})"));
    EXPECT_EQ(source->clip(), nullptr);
}

}  // namespace
