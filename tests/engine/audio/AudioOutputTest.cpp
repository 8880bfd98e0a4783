#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "../../support/LogCapture.h"
#include "AudioTestSupport.h"
#include "engine/audio/AudioListener.h"
#include "engine/loop/FrameLoop.h"

using audiotest::Output;
using engine::Audio;
using engine::AudioClip;
using engine::AudioSource;

namespace {

constexpr int kRate = Audio::kMixFrequency;

class FileMixTest : public audiotest::AudioFixture {
protected:
    FileMixTest() : AudioFixture(Output::File) {}

    // Ends the mix and reads back what it wrote.
    std::unique_ptr<AudioClip> Finish() {
        Audio::Close();
        return AudioClip::LoadFile(OutputPath());
    }
    static std::size_t FramesOf(int frames, float dt) {
        return static_cast<std::size_t>(std::llround(frames * static_cast<double>(dt) * kRate));
    }
};

TEST_F(FileMixTest, WritesExactlyTheSamplesOfTheFramesTime) {
    Frames(30, 0.02f);
    Frames(7, 1.0f / 60.0f);
    Frames(3, 0.0f);
    const double seconds = 30 * double(0.02f) + 7 * double(1.0f / 60.0f);
    EXPECT_EQ(Audio::renderedFrames(), std::llround(seconds * kRate));
    auto mix = Finish();
    EXPECT_EQ(mix->frequency(), kRate);
    EXPECT_EQ(mix->channels(), 2);
    EXPECT_EQ(mix->samples(), std::llround(seconds * kRate));
    EXPECT_EQ(audiotest::Peak(mix->data(), 0, mix->data().size()), 0.0);  // nothing played
}

// The clip's own samples appear in the file where it plays (after the
// master limiter's look-ahead), scaled by one panning gain, and nothing
// anywhere else.
TEST_F(FileMixTest, PlayedClipAppearsWhereItPlaysAndNowhereElse) {
    auto clip = audiotest::Tone("Tone", 0.25f, 441.0f, 0.5f);
    AudioSource* s = MakeSource(clip.get());
    Frames(10, 0.02f);
    s->Play();
    Frames(30, 0.02f);
    auto mix = Finish();
    ASSERT_EQ(mix->samples(), static_cast<int>(FramesOf(40, 0.02f)));

    const std::size_t start = FramesOf(10, 0.02f) + static_cast<std::size_t>(Audio::latencyFrames());
    const std::size_t end = start + static_cast<std::size_t>(clip->samples());
    const auto& out = mix->data();
    EXPECT_EQ(audiotest::Peak(out, 0, start * 2), 0.0);
    EXPECT_EQ(audiotest::Peak(out, end * 2, out.size()), 0.0);
    // Left and right carry the same signal: the source's pan is in the middle.
    const float gain = out[(start + 25) * 2] / clip->data()[25];
    EXPECT_GT(gain, 0.5f);
    EXPECT_LE(gain, 1.0f);
    for (std::size_t i = 0; i < static_cast<std::size_t>(clip->samples()); i += 97) {
        EXPECT_NEAR(out[(start + i) * 2], gain * clip->data()[i], 2.0 / 32768) << i;
        EXPECT_NEAR(out[(start + i) * 2 + 1], out[(start + i) * 2], 1.0 / 32768) << i;
    }
}

// Energy of each channel while a mono clip plays at each pan: the side it is
// panned to is louder, fully so at the ends, equally at 0, and the sum of the
// two stays about as loud wherever the sound is.
TEST_F(FileMixTest, PanPlacesAMonoClipBetweenTheSpeakers) {
    struct Case {
        float pan;
        double leftOverRightAtLeast, leftOverRightAtMost;  // energy ratio
    };
    const Case cases[] = {
        {-1.0f, 1e6, 1e300}, {-0.5f, 10.0, 1e300}, {-0.2f, 1.5, 10.0}, {0.0f, 0.999, 1.001},
        {0.2f, 0.1, 1 / 1.5},  {0.5f, 0.0, 0.1},     {1.0f, 0.0, 1e-6},
    };
    auto clip = audiotest::Tone("Tone", 0.2f, 441.0f, 0.5f);
    AudioSource* s = MakeSource(clip.get());
    const int framesEach = 15;  // 0.3 s: the clip, then silence
    for (const Case& c : cases) {
        s->set_pan(c.pan);
        s->set_time(0.0f);
        s->Play();
        Frames(framesEach, 0.02f);
    }
    auto mix = Finish();
    double centre = 0.0;
    std::vector<double> totals;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::size_t begin = FramesOf(framesEach * static_cast<int>(i), 0.02f) + FramesOf(1, 0.02f);
        const std::size_t end = begin + FramesOf(7, 0.02f);
        const double left = std::pow(audiotest::Rms(mix->data(), 2, 0, begin, end), 2);
        const double right = std::pow(audiotest::Rms(mix->data(), 2, 1, begin, end), 2);
        const double ratio = right > 0.0 ? left / right : 1e300;
        EXPECT_GE(ratio, cases[i].leftOverRightAtLeast) << "pan " << cases[i].pan;
        EXPECT_LE(ratio, cases[i].leftOverRightAtMost) << "pan " << cases[i].pan;
        totals.push_back(left + right);
        if (cases[i].pan == 0.0f) centre = left + right;
    }
    for (std::size_t i = 0; i < totals.size(); ++i)
        EXPECT_NEAR(10.0 * std::log10(totals[i] / centre), 0.0, 1.6) << "pan " << cases[i].pan;
}

// A stereo clip keeps its channels where they were authored; pan is for mono sounds.
TEST_F(FileMixTest, StereoClipPlaysItsChannelsAsAuthored) {
    std::vector<float> samples;
    for (int i = 0; i < kRate / 5; ++i) {
        samples.push_back(0.4f);
        samples.push_back(-0.2f);
    }
    auto clip = AudioClip::Create("Stereo", kRate, 2, std::move(samples));
    AudioSource* s = MakeSource(clip.get());
    s->set_pan(1.0f);
    s->Play();
    Frames(5, 0.02f);
    auto mix = Finish();
    const std::size_t at = FramesOf(2, 0.02f);
    EXPECT_NEAR(mix->data()[at * 2], 0.4, 1e-3);
    EXPECT_NEAR(mix->data()[at * 2 + 1], -0.2, 1e-3);
}

// Loud sounds that meet are held under the ceiling, between samples too, and
// the mix comes back to its full level once they are gone.
TEST_F(FileMixTest, LimiterHoldsLoudSoundsUnderTheCeiling) {
    auto loud = audiotest::Tone("Loud", 0.5f, 441.0f, 1.0f);
    auto quiet = audiotest::Tone("Quiet", 1.5f, 441.0f, 0.2f);
    AudioSource* q = MakeSource(quiet.get(), "Quiet");
    q->Play();
    Frames(10, 0.02f);
    for (const char* name : {"Loud1", "Loud2", "Loud3"}) MakeSource(loud.get(), name)->Play();
    Frames(60, 0.02f);
    auto mix = Finish();
    const auto& out = mix->data();
    // Three full-scale tones and a quiet one would reach about 2 on each side.
    EXPECT_LE(audiotest::Peak(out, 0, out.size()), Audio::kMixCeiling + 2.0 / 32768);
    EXPECT_GT(audiotest::Peak(out, FramesOf(12, 0.02f) * 2, FramesOf(30, 0.02f) * 2), 0.8 * Audio::kMixCeiling);
    // Before the loud ones and well after them, the quiet tone is untouched.
    const double before = audiotest::Rms(out, 2, 0, FramesOf(2, 0.02f), FramesOf(9, 0.02f));
    const double after = audiotest::Rms(out, 2, 0, FramesOf(62, 0.02f), FramesOf(74, 0.02f));
    EXPECT_GT(before, 0.05);
    EXPECT_NEAR(after / before, 1.0, 0.02);
}

TEST_F(FileMixTest, PitchPlaysTheClipFaster) {
    auto clip = audiotest::Level("Level", 0.4f, 0.5f);
    AudioSource* s = MakeSource(clip.get());
    s->set_pitch(2.0f);
    s->Play();
    Frames(20, 0.02f);
    auto mix = Finish();
    // Heard for 0.2 s, not 0.4 s.
    EXPECT_GT(audiotest::Rms(mix->data(), 2, 0, FramesOf(1, 0.02f), FramesOf(9, 0.02f)), 0.25);
    EXPECT_EQ(audiotest::Peak(mix->data(), FramesOf(11, 0.02f) * 2, mix->data().size()), 0.0);
}

TEST_F(FileMixTest, ListenerPauseSilencesTheMixAndHoldsTheSources) {
    auto clip = audiotest::Level("Level", 0.3f, 0.5f);
    AudioSource* s = MakeSource(clip.get());
    s->Play();
    Frames(5, 0.02f);   // 0.1 s heard
    engine::AudioListener::set_pause(true);
    Frames(10, 0.02f);  // 0.2 s of silence
    engine::AudioListener::set_pause(false);
    Frames(15, 0.02f);  // the remaining 0.2 s, then silence
    auto mix = Finish();
    const auto& out = mix->data();
    EXPECT_GT(audiotest::Rms(out, 2, 0, FramesOf(1, 0.02f), FramesOf(4, 0.02f)), 0.25);
    EXPECT_EQ(audiotest::Peak(out, FramesOf(5, 0.02f) * 2, FramesOf(15, 0.02f) * 2), 0.0);
    EXPECT_GT(audiotest::Rms(out, 2, 0, FramesOf(16, 0.02f), FramesOf(24, 0.02f)), 0.25);
    EXPECT_EQ(audiotest::Peak(out, FramesOf(26, 0.02f) * 2, out.size()), 0.0);
}

TEST_F(FileMixTest, ListenerAndSourceVolumesScaleTheMix) {
    auto clip = audiotest::Level("Level", 1.0f, 0.5f);
    AudioSource* s = MakeSource(clip.get());
    s->Play();
    Frames(10, 0.02f);
    s->set_volume(0.5f);
    Frames(10, 0.02f);
    engine::AudioListener::set_volume(0.5f);
    Frames(10, 0.02f);
    engine::AudioListener::set_volume(0.0f);
    Frames(10, 0.02f);
    auto mix = Finish();
    const auto& out = mix->data();
    // Gains change smoothly over a few milliseconds: read the middle of each span.
    const double full = audiotest::Rms(out, 2, 0, FramesOf(4, 0.02f), FramesOf(9, 0.02f));
    const double half = audiotest::Rms(out, 2, 0, FramesOf(14, 0.02f), FramesOf(19, 0.02f));
    const double quarter = audiotest::Rms(out, 2, 0, FramesOf(24, 0.02f), FramesOf(29, 0.02f));
    const double none = audiotest::Rms(out, 2, 0, FramesOf(34, 0.02f), FramesOf(39, 0.02f));
    EXPECT_GT(full, 0.25);
    EXPECT_NEAR(half / full, 0.5, 0.01);
    EXPECT_NEAR(quarter / full, 0.25, 0.01);
    EXPECT_EQ(none, 0.0);
}

TEST(AudioOutput, UnwritableFileIsAnErrorAndLeavesNoOutput) {
    LogCapture log;
    EXPECT_FALSE(Audio::Open(Audio::Mode::File, "/nonexistent-dir/mix.wav"));
    EXPECT_EQ(Audio::backend(), Audio::Backend::None);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].type, engine::LogType::Error);
    EXPECT_EQ(log.lines[0].text.rfind("[Audio] Cannot write the audio file '/nonexistent-dir/mix.wav': ", 0), 0u)
        << log.lines[0].text;
}

TEST(AudioOutput, FileStaysCompleteWhenReopened) {
    const std::string first = audiotest::TempPath("first.wav");
    ASSERT_TRUE(Audio::Open(Audio::Mode::File, first));
    for (int i = 0; i < 5; ++i) engine::FrameLoop::Run(0.02f);
    ASSERT_TRUE(Audio::Open(Audio::Mode::Silent));  // closes the file first
    EXPECT_EQ(AudioClip::LoadFile(first)->samples(), 5 * 882);
    Audio::Close();
    engine::FrameLoop::Reset();
}

// With no usable sound device the game still starts: on the silent mix, with
// one line saying so and nothing else on standard error. Each case runs in a
// fresh process, so that the audio library reads the backend list set here.
int OpenDefaultDeviceWith(const char* drivers) {
    setenv("ALSOFT_DRIVERS", drivers, 1);
    LogCapture log;
    Audio::Open(Audio::Mode::Device);
    const Audio::Backend backend = Audio::backend();
    const bool oneLine = log.lines.size() == 1 &&
                         log.lines[0].text == "[Audio] No sound device could be opened; playing on a silent device.";
    Audio::Close();
    if (backend == Audio::Backend::Device) return log.lines.empty() ? 2 : 1;
    return backend == Audio::Backend::Silent && oneLine ? 0 : 1;
}

TEST(AudioOutputDeathTest, NoSoundBackendFallsBackToTheSilentMix) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(OpenDefaultDeviceWith("no-such-backend")), ::testing::ExitedWithCode(0), "^$");
}

// Without a card ALSA fails (quietly); where there is one, it opens.
TEST(AudioOutputDeathTest, FailingSoundCardIsQuiet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(OpenDefaultDeviceWith("alsa") == 1 ? 1 : 0), ::testing::ExitedWithCode(0), "^$");
}

// A device that opens (the library's null output here) plays without a word,
// and takes sources, the listener's pause and closing while they play.
int PlayOnDefaultDeviceWith(const char* drivers) {
    setenv("ALSOFT_DRIVERS", drivers, 1);
    LogCapture log;
    Audio::Open(Audio::Mode::Device);
    if (Audio::backend() != Audio::Backend::Device) return 1;
    auto clip = audiotest::Tone("Tone", 1.0f);
    auto* source = engine::World::Get().CreateGameObject("Source")->AddComponent<AudioSource>();
    source->set_clip(clip.get());
    engine::AudioListener::set_pause(true);  // before playing: the device mixes nothing from here
    source->set_time(0.5f);
    source->Play();
    engine::FrameLoop::Run(0.02f);
    const bool held = source->isPlaying() && std::abs(source->time() - 0.5f) < 0.001f;
    engine::AudioListener::set_pause(false);
    Audio::Close();
    const bool kept = source->isPlaying();
    engine::FrameLoop::Reset();
    return held && kept && log.lines.empty() ? 0 : 1;
}

TEST(AudioOutputDeathTest, DevicePlaysQuietly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(PlayOnDefaultDeviceWith("null")), ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
