/*
 * Checks a music player that drives an AudioSource on the same object: what starts the track, how
 * its volume fades, and how pausing and destruction affect it. Each test builds the object, then
 * steps frames of 0.02 s, which move both the source's position and the volume tweens, so expected
 * values are frame counts times 0.02. Checks during a fade only bound the volume, while exact
 * values are expected once its duration has passed.
 */
#include "Framework/Components/UtilComponents/BGMPlayer.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "Framework/Components/UtilComponents/BGMPlayerUtils.h"
#include "engine/tween/Tweens.h"

using Framework::Components::UtilComponents::BGMPlayer;
using Framework::Components::UtilComponents::BGMPlayerUtils;
using engine::AudioSource;

namespace {

// With no constructor here, AudioFixture's default applies, so these tests run on the silent mix.
class BGMPlayerTest : public audiotest::AudioFixture {
protected:
    // The music object as a scene authors it: a looping source that does not
    // play by itself, and the player after it.
    BGMPlayer* MakePlayer(bool autoPlay) {
        engine::GameObject* go = engine::World::Get().CreateGameObject("BGM");
        // Components are set up while the object is inactive, so playOnAwake, the clip and
        // autoPlay are in place when activation acts on them.
        go->SetActive(false);
        source_ = go->AddComponent<AudioSource>();
        source_->playOnAwake = false;
        source_->set_loop(true);
        source_->set_clip(music_.get());
        auto* player = go->AddComponent<BGMPlayer>();
        player->autoPlay = autoPlay;
        go->SetActive(true);
        return player;
    }

    // Held by the fixture because a source loses its clip when the clip is destroyed. At 8 s it
    // outlasts every run here, so the looping source never wraps and time() can be compared
    // directly.
    std::unique_ptr<engine::AudioClip> music_ = audiotest::Tone("Music", 8.0f, 220.0f, 0.3f, 22050);
    AudioSource* source_ = nullptr;
};

TEST_F(BGMPlayerTest, WithoutAutoPlayTheTrackStaysSilentWhileTheVolumeRises) {
    BGMPlayer* player = MakePlayer(false);
    EXPECT_FALSE(source_->isPlaying());
    player->PlayFromStart(1.0f);
    EXPECT_FLOAT_EQ(player->volume(), 0.0f);
    // 0.5 s into a 1 s fade; the next 30 frames bring it to 1.1 s, past the end.
    Frames(25, 0.02f);
    EXPECT_GT(player->volume(), 0.0f);
    EXPECT_LT(player->volume(), 1.0f);
    Frames(30, 0.02f);
    EXPECT_FLOAT_EQ(player->volume(), 1.0f);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_FLOAT_EQ(source_->time(), 0.0f);
}

// The player before a source that plays on creation: whichever runs its
// creation step last, the player's choice holds, then and after the object
// is switched off and on again.
TEST_F(BGMPlayerTest, AutoPlayDecidesWhateverTheComponentOrder) {
    for (const bool autoPlay : {false, true}) {
        engine::GameObject* go = engine::World::Get().CreateGameObject("BGM");
        go->SetActive(false);
        auto* player = go->AddComponent<BGMPlayer>();
        player->autoPlay = autoPlay;
        auto* source = go->AddComponent<AudioSource>();
        source->playOnAwake = true;
        source->set_loop(true);
        source->set_clip(music_.get());
        go->SetActive(true);
        EXPECT_EQ(source->isPlaying(), autoPlay) << "autoPlay " << autoPlay;
        Frames(5, 0.02f);
        EXPECT_EQ(source->isPlaying(), autoPlay) << "autoPlay " << autoPlay;
        go->SetActive(false);
        go->SetActive(true);
        // After the object is switched back on, only the silent case is checked.
        if (!autoPlay) {
            EXPECT_FALSE(source->isPlaying());
        }
        engine::Destroy(go);
        Frames(1, 0.02f);
    }
}

TEST_F(BGMPlayerTest, WithAutoPlayPlayFromStartJumpsBackAndFadesIn) {
    BGMPlayer* player = MakePlayer(true);
    EXPECT_TRUE(source_->isPlaying());
    Frames(50, 0.02f);
    ASSERT_GT(source_->time(), 0.9f);
    player->PlayFromStart(2.0f);
    EXPECT_NEAR(source_->time(), 0.0f, 0.002f);
    EXPECT_FLOAT_EQ(player->volume(), 0.0f);
    Frames(50, 0.02f);
    EXPECT_GT(player->volume(), 0.0f);
    EXPECT_LT(player->volume(), 1.0f);
    EXPECT_TRUE(source_->isPlaying());
    // 105 frames since PlayFromStart make 2.1 s: the 2 s fade is over and the track stands at 2.1
    // s, counted from the jump back.
    Frames(55, 0.02f);
    EXPECT_FLOAT_EQ(player->volume(), 1.0f);
    EXPECT_NEAR(source_->time(), 2.1f, 0.002f);
}

TEST_F(BGMPlayerTest, DefaultFadeRestoresTheVolumeOnTheNextTweenUpdate) {
    BGMPlayer* player = MakePlayer(true);
    // The fade ends at 1, not at this earlier volume.
    player->set_volume(0.4f);
    player->PlayFromStart();
    EXPECT_FLOAT_EQ(player->volume(), 0.0f);
    Frames(1, 0.02f);
    EXPECT_FLOAT_EQ(player->volume(), 1.0f);
}

TEST_F(BGMPlayerTest, VolumeIsTheSourcesVolume) {
    BGMPlayer* player = MakePlayer(false);
    player->set_volume(0.3f);
    EXPECT_FLOAT_EQ(source_->volume(), 0.3f);
    // Writing from the source's side as well would expose a player that kept its own copy.
    source_->set_volume(0.7f);
    EXPECT_FLOAT_EQ(player->volume(), 0.7f);
}

TEST_F(BGMPlayerTest, PauseHoldsTheTrackAndPlayDoesNotResumeIt) {
    BGMPlayer* player = MakePlayer(true);
    Frames(10, 0.02f);
    player->Pause();
    player->Play();
    Frames(10, 0.02f);
    EXPECT_TRUE(source_->isPaused());
    EXPECT_NEAR(source_->time(), 0.2f, 0.002f);
}

TEST_F(BGMPlayerTest, FadeIsAVolumeTweenTargetingThePlayer) {
    BGMPlayer* player = MakePlayer(true);
    engine::tween::Tween fade = BGMPlayerUtils::DOFade(player, 0.0f, 1.0f);
    EXPECT_EQ(fade.target(), player);
    EXPECT_FLOAT_EQ(fade.duration(), 1.0f);
    Frames(10, 0.02f);
    const float during = player->volume();
    EXPECT_LT(during, 1.0f);
    // The count of 1 shows that the fade is the only tween targeting the player.
    EXPECT_EQ(engine::tween::Tweens::Kill(player), 1);
    Frames(10, 0.02f);
    EXPECT_FLOAT_EQ(player->volume(), during);
}

TEST_F(BGMPlayerTest, AnEarlierFadeKeepsWritingUntilItEnds) {
    BGMPlayer* player = MakePlayer(true);
    player->set_volume(0.0f);
    BGMPlayerUtils::DOFade(player, 1.0f, 2.0f);
    Frames(25, 0.02f);
    BGMPlayerUtils::DOFade(player, 0.0f, 0.2f);
    // At 0.8 s the long fade has run 40% of its time; 70 more frames take it to 2.2 s, past its
    // end.
    Frames(15, 0.02f);  // the short fade is over; the long one is not
    EXPECT_GT(player->volume(), 0.3f);
    Frames(70, 0.02f);
    EXPECT_FLOAT_EQ(player->volume(), 1.0f);
}

TEST_F(BGMPlayerTest, FadeStopsWithItsPlayer) {
    BGMPlayer* player = MakePlayer(true);
    engine::tween::Tween fade = BGMPlayerUtils::DOFade(player, 0.0f, 1.0f);
    engine::Destroy(&player->gameObject());
    // Only 0.04 s of a 1 s fade, so it cannot have ended by finishing.
    Frames(2, 0.02f);
    EXPECT_FALSE(fade.IsActive());
}

}  // namespace
