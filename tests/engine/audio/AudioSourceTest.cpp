#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioListener.h"
#include "engine/loop/FrameLoop.h"

using audiotest::Output;
using engine::AudioSource;

namespace {

// Every behaviour holds alike with no output at all (sources keep time by
// themselves), on the silent mix and on the file mix.
class AudioSourceTest : public audiotest::AudioFixture, public ::testing::WithParamInterface<Output> {
protected:
    AudioSourceTest() : AudioFixture(GetParam()) {}

    void SetUp() override {
        AudioFixture::SetUp();
        ASSERT_EQ(engine::Audio::backend(), GetParam() == Output::None     ? engine::Audio::Backend::None
                                            : GetParam() == Output::Silent ? engine::Audio::Backend::Silent
                                                                           : engine::Audio::Backend::File);
    }

    // Two seconds at a rate other than the mix's, so that the mixer resamples.
    std::unique_ptr<engine::AudioClip> clip_ = audiotest::Tone("Tone", 2.0f, 440.0f, 0.5f, 22050);
    static constexpr float kSlack = 0.002f;  // a couple of mix samples
};

TEST_P(AudioSourceTest, PositionAdvancesWithFrameTimeTimesPitch) {
    AudioSource* normal = MakeSource(clip_.get(), "Normal");
    AudioSource* fast = MakeSource(clip_.get(), "Fast");
    AudioSource* slow = MakeSource(clip_.get(), "Slow");
    fast->set_pitch(2.0f);
    slow->set_pitch(0.5f);
    for (AudioSource* s : {normal, fast, slow}) s->Play();
    Frames(25, 0.02f);
    EXPECT_NEAR(normal->time(), 0.5f, kSlack);
    EXPECT_NEAR(fast->time(), 1.0f, kSlack);
    EXPECT_NEAR(slow->time(), 0.25f, kSlack);
    // Time scale does not reach the sound.
    engine::Time::set_timeScale(0.0f);
    Frames(5, 0.02f);
    EXPECT_NEAR(normal->time(), 0.6f, kSlack);
}

TEST_P(AudioSourceTest, OneShotEndsAndRewindsLoopWraps) {
    AudioSource* once = MakeSource(clip_.get(), "Once");
    AudioSource* looped = MakeSource(clip_.get(), "Looped");
    looped->set_loop(true);
    once->set_pitch(2.0f);
    looped->set_pitch(2.0f);
    once->Play();
    looped->Play();
    Frames(60, 0.02f);  // 1.2 s at twice the speed: 2.4 s of a 2 s clip
    EXPECT_FALSE(once->isPlaying());
    EXPECT_FLOAT_EQ(once->time(), 0.0f);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_NEAR(looped->time(), 0.4f, kSlack);
}

TEST_P(AudioSourceTest, PauseHoldsStopRewindsPlayCarriesOn) {
    AudioSource* s = MakeSource(clip_.get());
    s->Play();
    Frames(10, 0.02f);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    Frames(10, 0.02f);
    EXPECT_NEAR(s->time(), 0.2f, kSlack);
    s->UnPause();
    Frames(5, 0.02f);
    EXPECT_NEAR(s->time(), 0.3f, kSlack);
    s->Play();  // already playing: carries on
    EXPECT_NEAR(s->time(), 0.3f, kSlack);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    s->Play();
    Frames(5, 0.02f);
    EXPECT_NEAR(s->time(), 0.1f, kSlack);
}

// The sound pool plays its sources again and again: a one-shot that ran to
// its end starts once more from the start, or from a time written while it
// was stopped.
TEST_P(AudioSourceTest, AnEndedOneShotPlaysAgainFromTheStartOrAWrittenTime) {
    AudioSource* s = MakeSource(clip_.get());
    s->set_pitch(2.0f);
    for (const float start : {0.0f, 1.0f, 0.0f}) {
        s->Play();
        Frames(60, 0.02f);  // 2.4 s at twice the speed: past the end of the 2 s clip
        ASSERT_FALSE(s->isPlaying());
        s->set_time(start);
        s->Play();
        Frames(5, 0.02f);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR(s->time(), start + 0.2f, kSlack) << "played again from " << start;
    }
}

TEST_P(AudioSourceTest, WrittenTimeMovesPlayingSourcesAndStartsStoppedOnes) {
    AudioSource* stopped = MakeSource(clip_.get(), "Stopped");
    AudioSource* playing = MakeSource(clip_.get(), "Playing");
    playing->Play();
    Frames(10, 0.02f);
    stopped->set_time(1.5f);
    EXPECT_FALSE(stopped->isPlaying());
    EXPECT_FLOAT_EQ(stopped->time(), 1.5f);
    playing->set_time(0.0f);
    EXPECT_NEAR(playing->time(), 0.0f, kSlack);
    stopped->Play();
    Frames(10, 0.02f);
    EXPECT_NEAR(stopped->time(), 1.7f, kSlack);
    EXPECT_NEAR(playing->time(), 0.2f, kSlack);
    // Past the end: held at the last sample, so the clip ends on the next frame.
    playing->set_time(99.0f);
    EXPECT_LT(playing->time(), 2.0f);
    Frames(1, 0.02f);
    EXPECT_FALSE(playing->isPlaying());
}

TEST_P(AudioSourceTest, ListenerPauseFreezesEverySource) {
    AudioSource* s = MakeSource(clip_.get());
    s->Play();
    Frames(10, 0.02f);
    engine::AudioListener::set_pause(true);
    Frames(20, 0.02f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, kSlack);
    engine::AudioListener::set_pause(false);
    Frames(10, 0.02f);
    EXPECT_NEAR(s->time(), 0.4f, kSlack);
}

// The host's hold (a hidden browser tab) freezes the sound as the listener's
// pause does, and leaves that pause, which the game sets, alone.
TEST_P(AudioSourceTest, SuspendHoldsEverySourceAndLeavesTheListenerAlone) {
    AudioSource* s = MakeSource(clip_.get());
    s->Play();
    Frames(10, 0.02f);
    engine::Audio::Suspend(true);
    Frames(20, 0.02f);
    EXPECT_TRUE(engine::Audio::suspended());
    EXPECT_FALSE(engine::AudioListener::pause());
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, kSlack);
    // The game's own pause and the hold end apart.
    engine::AudioListener::set_pause(true);
    engine::Audio::Suspend(false);
    Frames(10, 0.02f);
    EXPECT_NEAR(s->time(), 0.2f, kSlack);
    engine::AudioListener::set_pause(false);
    Frames(10, 0.02f);
    EXPECT_NEAR(s->time(), 0.4f, kSlack);
}

TEST_P(AudioSourceTest, ClipChangeStopsButTheSameClipKeepsPlaying) {
    auto other = audiotest::Tone("Other", 1.0f);
    AudioSource* s = MakeSource(clip_.get());
    s->Play();
    Frames(5, 0.02f);
    s->set_clip(clip_.get());
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.1f, kSlack);
    s->set_clip(other.get());
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // A clip that goes away leaves its sources silent and empty.
    other.reset();
    EXPECT_EQ(s->clip(), nullptr);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_FALSE(s->isPlaying());
}

TEST_P(AudioSourceTest, PlayOnAwakeStartsOnCreationAndDeactivationStops) {
    engine::GameObject* go = engine::World::Get().CreateGameObject("Awake");
    go->SetActive(false);
    auto* source = go->AddComponent<AudioSource>();
    source->set_clip(clip_.get());
    EXPECT_FALSE(source->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    Frames(5, 0.02f);
    go->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    go->SetActive(true);  // enabled again: from the start
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.0f, kSlack);
}

TEST_P(AudioSourceTest, VolumeAndPitchAreKeptInRange) {
    AudioSource* s = MakeSource(clip_.get());
    s->set_volume(1.5f);
    EXPECT_FLOAT_EQ(s->volume(), 1.0f);
    s->set_volume(-1.0f);
    EXPECT_FLOAT_EQ(s->volume(), 0.0f);
    s->set_pitch(-2.0f);
    EXPECT_FLOAT_EQ(s->pitch(), 0.0f);
    s->set_pan(-3.0f);
    EXPECT_FLOAT_EQ(s->pan(), -1.0f);
    s->set_pan(2.0f);
    EXPECT_FLOAT_EQ(s->pan(), 1.0f);
    s->Play();
    Frames(5, 0.02f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.0f, kSlack);
}

// A source authored in a scene file, with its clip by name.
TEST_P(AudioSourceTest, SceneAuthoredSourcePlaysItsClip) {
    const auto scene = engine::reflect::Json::parse(R"({"objects": [{"name": "Music", "components": [
        {"type": "AudioSource", "fields": {"clip": "BGM", "loop": true, "volume": 0.5, "pitch": 1.0, "pan": -0.5,
                                           "playOnAwake": true, "minDistance": 2, "maxDistance": 40}}]}]})");
    engine::World::Get().Adopt(engine::Assets::BuildScene("Authored", scene), engine::World::Get().activeSceneHandle());
    auto* source = engine::World::Get().Find("Music")->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip(), &engine::AudioClip::Load("BGM"));
    EXPECT_TRUE(source->loop());
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_FLOAT_EQ(source->maxDistance, 40.0f);
    EXPECT_FLOAT_EQ(source->pan(), -0.5f);
    EXPECT_TRUE(source->isPlaying());
    // Once round the loop and one second more.
    Frames(static_cast<int>(std::lround((source->clip()->length() + 1.0f) * 50.0f)), 1.0f / 50.0f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 1.0f, kSlack);
}

INSTANTIATE_TEST_SUITE_P(Outputs, AudioSourceTest, ::testing::Values(Output::None, Output::Silent, Output::File),
                         [](const ::testing::TestParamInfo<Output>& info) {
                             return info.param == Output::None ? "NoOutput"
                                    : info.param == Output::Silent ? "Silent"
                                                                   : "File";
                         });

// Opening and closing the output carries the sources' state across.
TEST(AudioOutputSwitch, SourcesKeepTheirStateAcrossOpenAndClose) {
    engine::FrameLoop::Reset();
    auto clip = audiotest::Tone("Tone", 2.0f);
    engine::GameObject* go = engine::World::Get().CreateGameObject("Source");
    auto* playing = go->AddComponent<AudioSource>();
    playing->set_clip(clip.get());
    playing->Play();
    auto* paused = engine::World::Get().CreateGameObject("Paused")->AddComponent<AudioSource>();
    paused->set_clip(clip.get());
    paused->Play();
    for (int i = 0; i < 10; ++i) engine::FrameLoop::Run(0.02f);
    paused->Pause();

    ASSERT_TRUE(engine::Audio::Open(engine::Audio::Mode::Silent));
    EXPECT_TRUE(playing->isPlaying());
    EXPECT_TRUE(paused->isPaused());
    EXPECT_NEAR(playing->time(), 0.2f, 0.002f);
    for (int i = 0; i < 10; ++i) engine::FrameLoop::Run(0.02f);
    EXPECT_NEAR(playing->time(), 0.4f, 0.002f);
    EXPECT_NEAR(paused->time(), 0.2f, 0.002f);

    engine::Audio::Close();
    EXPECT_TRUE(playing->isPlaying());
    EXPECT_TRUE(paused->isPaused());
    for (int i = 0; i < 10; ++i) engine::FrameLoop::Run(0.02f);
    EXPECT_NEAR(playing->time(), 0.6f, 0.002f);
    engine::FrameLoop::Reset();
}

}  // namespace
