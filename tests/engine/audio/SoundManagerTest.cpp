/*
 * Drives a sound manager that plays named clips on a fixed pool of audio sources, and checks what
 * each source ends up doing. The helpers build the manager, give it clips and a pool size, and run
 * one frame, after which clip names can be resolved. A test then plays or stops sounds and reads
 * back the clip, time, volume, pitch or pan of a source, together with the cursor that says which
 * source the rotation takes next. The duplicate prevention tests add a clock moved by hand, and
 * the panned mix test records the output to a file and measures its two channels.
 */
#include "Framework/Managers/Sound/SoundManager.h"

#include <gtest/gtest.h>

#include "../../support/LogCapture.h"
#include "AudioTestSupport.h"
#include "Framework/Components/Game/GameControllerBase.h"
#include "Framework/Managers/PlayerData/PlayerDataManager.h"
#include "engine/render/Camera.h"

using Framework::Managers::Sound::SoundManager;
using Framework::Managers::Sound::UnknownSoundError;
using engine::AudioClip;
using engine::AudioSource;

namespace {

// The clips are named A, B and C, and those names are the keys the tests play and stop them by.
// The fixture owns the clips and hands the manager plain pointers, so several managers can share
// them within one test.
class SoundManagerTest : public audiotest::AudioFixture {
protected:
    // A manager over the given clips, with its pool made (one frame run).
    SoundManager* MakeManager(std::vector<AudioClip*> clips, int maxStreams = 2, bool runFirstFrame = true) {
        engine::GameObject* go = engine::World::Get().CreateGameObject("SoundManager");
        // The object stays inactive until both fields are filled, so nothing the manager does on
        // becoming active can run before its pool size and clips are there.
        go->SetActive(false);
        auto* manager = go->AddComponent<SoundManager>();
        manager->maxStreams = maxStreams;
        for (AudioClip* clip : clips) manager->soundClipSources.emplace_back(clip);
        go->SetActive(true);
        // Without this frame the manager still reports volume 0 and raises an error for each name,
        // which is the state one test asks for by passing false.
        if (runFirstFrame) Frames(1);
        return manager;
    }
    SoundManager* MakeDefaultManager(int maxStreams = 2) { return MakeManager({a_.get(), b_.get(), c_.get()}, maxStreams); }

    // The index is checked by at(), so a pool smaller than a test expects ends in an exception
    // instead of a read past the end.
    static AudioSource& Source(SoundManager* m, int i) { return *m->sources().at(static_cast<std::size_t>(i)); }
    // A source that has not been given a clip yields an empty string, so a comparison with a clip
    // name fails plainly instead of following a null pointer.
    static std::string ClipOf(SoundManager* m, int i) {
        AudioClip* clip = Source(m, i).clip();
        return clip ? clip->name() : "";
    }

    std::unique_ptr<AudioClip> a_ = audiotest::Tone("A", 1.0f, 330.0f);
    std::unique_ptr<AudioClip> b_ = audiotest::Tone("B", 1.0f, 440.0f);
    std::unique_ptr<AudioClip> c_ = audiotest::Tone("C", 1.0f, 550.0f);
};

TEST_F(SoundManagerTest, PoolIsMadeBeforeTheFirstFrame) {
    // The helper has already run one frame here, so these are the values a source has before its
    // first play.
    SoundManager* manager = MakeDefaultManager(3);
    ASSERT_EQ(manager->sources().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        AudioSource& source = Source(manager, i);
        EXPECT_EQ(source.gameObject().name(), "AudioSource" + std::to_string(i));
        EXPECT_EQ(source.transform().parent(), &manager->transform());
        EXPECT_FALSE(source.playOnAwake);
        EXPECT_FALSE(source.loop());
        EXPECT_FLOAT_EQ(source.maxDistance, 99999.0f);
        EXPECT_FLOAT_EQ(source.minDistance, 0.0f);
        EXPECT_FLOAT_EQ(source.volume(), 1.0f);
        EXPECT_FALSE(source.isPlaying());
    }
    EXPECT_FLOAT_EQ(manager->volume(), 1.0f);
    EXPECT_EQ(manager->nextSourceIndex(), 0);
}

TEST_F(SoundManagerTest, BeforeTheFirstFrameNoNameIsKnown) {
    SoundManager* manager = MakeManager({a_.get()}, 2, /*runFirstFrame=*/false);
    EXPECT_FLOAT_EQ(manager->volume(), 0.0f);
    // The clip is already in soundClipSources, yet its name is unknown until a frame has run. The
    // later play lands on source 0, so the failed calls did not move the cursor.
    EXPECT_THROW(manager->PlaySound("A"), UnknownSoundError);
    EXPECT_THROW(manager->StopSound("A"), UnknownSoundError);
    Frames(1);
    EXPECT_NO_THROW(manager->PlaySound("A"));
    EXPECT_TRUE(Source(manager, 0).isPlaying());
}

TEST_F(SoundManagerTest, RotationCutsOffTheOldestAndWraps) {
    // The cursor goes up by one per play and wraps at the pool size, whether or not the source it
    // reaches is busy. With two sources, A takes 0, B takes 1, and C comes back to 0.
    SoundManager* manager = MakeDefaultManager();
    manager->PlaySound("A");
    EXPECT_EQ(ClipOf(manager, 0), "A");
    EXPECT_EQ(manager->nextSourceIndex(), 1);
    // These frames move the time of source 0 on, so that the zero read after C starts means a
    // fresh start and not a clip that had never advanced.
    Frames(5);
    manager->PlaySound("B");
    EXPECT_EQ(manager->nextSourceIndex(), 0);
    Frames(5);
    manager->PlaySound("C");  // all busy: source 0 drops A and starts C from the beginning
    EXPECT_EQ(ClipOf(manager, 0), "C");
    EXPECT_EQ(ClipOf(manager, 1), "B");
    EXPECT_TRUE(Source(manager, 0).isPlaying());
    EXPECT_TRUE(Source(manager, 1).isPlaying());
    EXPECT_FLOAT_EQ(Source(manager, 0).time(), 0.0f);
    EXPECT_EQ(manager->nextSourceIndex(), 1);

    std::vector<int> order;
    // This manager has its own pool and cursor, so it starts at 0 whatever the first one has
    // played.
    SoundManager* three = MakeDefaultManager(3);
    for (int i = 0; i < 7; ++i) {
        // Read before the play, the cursor names the source that this play is about to take.
        order.push_back(three->nextSourceIndex());
        three->PlaySound("A");
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
}

TEST_F(SoundManagerTest, ReplayingTheSameClipOnItsSourceRestartsIt) {
    // With a pool of one, the second play has to return to the source that already holds A.
    SoundManager* manager = MakeManager({a_.get()}, 1);
    manager->PlaySound("A");
    Frames(10);
    // If the time had not moved by now, the zero checked after the replay would prove nothing.
    ASSERT_GT(Source(manager, 0).time(), 0.1f);
    manager->PlaySound("A");
    EXPECT_TRUE(Source(manager, 0).isPlaying());
    EXPECT_FLOAT_EQ(Source(manager, 0).time(), 0.0f);
}

TEST_F(SoundManagerTest, EmptyNameDoesNothingUnknownNameRaises) {
    // An empty name counts as no sound at all: both calls return without an error, a log line or a
    // cursor move. A name that is not empty but unknown throws, and the cursor stays where it was
    // then too.
    SoundManager* manager = MakeDefaultManager();
    LogCapture log;
    manager->PlaySound("");
    manager->StopSound("");
    EXPECT_EQ(manager->nextSourceIndex(), 0);
    EXPECT_FALSE(Source(manager, 0).isPlaying());
    EXPECT_TRUE(log.lines.empty());

    // The unary plus turns each lambda into a plain function pointer. Two lambdas have different
    // types, and the braced list needs a single element type.
    for (auto call : {+[](SoundManager* m) { m->PlaySound("Boom"); }, +[](SoundManager* m) { m->StopSound("Boom"); }}) {
        try {
            call(manager);
            // Reached only when the call did not throw. FAIL returns from the test at that point.
            FAIL() << "no error for an unknown name";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "[SoundManager] There is no sound named 'Boom' in SoundManager.");
        }
    }
    EXPECT_EQ(manager->nextSourceIndex(), 0);
}

TEST_F(SoundManagerTest, LaterClipOfTheSameNameWins) {
    auto otherA = audiotest::Tone("A", 0.5f, 880.0f);
    SoundManager* manager = MakeManager({a_.get(), otherA.get()});
    manager->PlaySound("A");
    // Both clips are called A, so only comparing pointers can tell which of them was taken.
    EXPECT_EQ(Source(manager, 0).clip(), otherA.get());
}

TEST_F(SoundManagerTest, VolumeSetsThePoolOnlyWhenWritten) {
    SoundManager* manager = MakeDefaultManager();
    // Writing the manager's volume sets it on both sources at once. A play then puts its own
    // volume on the source it takes, so source 0 goes from 0.5 to 1.0 while source 1 and the
    // manager stay at 0.5.
    manager->set_volume(0.5f);
    EXPECT_FLOAT_EQ(manager->volume(), 0.5f);
    EXPECT_FLOAT_EQ(Source(manager, 0).volume(), 0.5f);
    EXPECT_FLOAT_EQ(Source(manager, 1).volume(), 0.5f);
    manager->PlaySound("A", 1.0f, 1.5f);
    EXPECT_FLOAT_EQ(Source(manager, 0).volume(), 1.0f);
    EXPECT_FLOAT_EQ(Source(manager, 0).pitch(), 1.5f);
    EXPECT_FLOAT_EQ(Source(manager, 1).volume(), 0.5f);
    EXPECT_FLOAT_EQ(manager->volume(), 0.5f);
}

TEST_F(SoundManagerTest, StopSoundStopsOnlyThatClip) {
    SoundManager* manager = MakeDefaultManager(3);
    manager->PlaySound("A");
    manager->PlaySound("B");
    manager->PlaySound("A");
    // Sources 0 and 2 hold A and source 1 holds B. Each holder of the clip is stopped, not just
    // the first one found.
    manager->StopSound("A");
    EXPECT_FALSE(Source(manager, 0).isPlaying());
    EXPECT_TRUE(Source(manager, 1).isPlaying());
    EXPECT_FALSE(Source(manager, 2).isPlaying());
    manager->StopSound("C");  // known but not held: nothing stops
    EXPECT_TRUE(Source(manager, 1).isPlaying());
    manager->StopAllSound();
    EXPECT_FALSE(Source(manager, 1).isPlaying());
}

TEST_F(SoundManagerTest, SoundSettingOffSilencesEveryPlay) {
    SoundManager* manager = MakeDefaultManager();
    LogCapture log;  // the store reports that nothing is saved yet
    // The controller with its record store; no frame runs, so it stays as created.
    engine::World::Get().CreateGameObject("PlayerDataManager")->AddComponent<Framework::Managers::PlayerData::PlayerDataManager>();
    auto* controller = engine::World::Get()
                           .CreateGameObject("GameController")
                           ->AddComponent<Framework::Components::Game::GameControllerBase>();
    controller->set_sound(false);
    manager->PlaySound("A");
    // The overload that takes a clip obeys the setting as well. Neither call takes a source, so no
    // clip is set and the cursor stays at 0.
    manager->PlaySound(b_.get());
    EXPECT_FALSE(Source(manager, 0).isPlaying());
    EXPECT_FALSE(Source(manager, 1).isPlaying());
    EXPECT_EQ(Source(manager, 0).clip(), nullptr);
    EXPECT_EQ(manager->nextSourceIndex(), 0);
    EXPECT_THROW(manager->PlaySound("Boom"), UnknownSoundError);  // the name is looked up first
    controller->set_sound(true);
    // The silenced plays used up no turn in the rotation, so the first audible one lands on source
    // 0.
    manager->PlaySound("A");
    EXPECT_TRUE(Source(manager, 0).isPlaying());
}

// Duplicate prevention, on a stopwatch clock the test moves.
class DuplicatePreventionTest : public SoundManagerTest {
protected:
    void SetUp() override {
        SoundManagerTest::SetUp();
        clock_.Install();
    }
    // Frames move the time of the sources but not this clock, so a test advances playback and the
    // interval between plays separately.
    audiotest::ManualClock clock_;
};

TEST_F(DuplicatePreventionTest, NoHolderUsesTheSourceAtTheCursor) {
    SoundManager* manager = MakeDefaultManager();
    manager->PlaySound("A");
    // No source holds B, so the play falls back to the normal rotation: it takes source 1 and the
    // cursor wraps to 0.
    manager->PlaySound("B", 1.0f, 1.0f, true);
    EXPECT_EQ(ClipOf(manager, 1), "B");
    EXPECT_EQ(manager->nextSourceIndex(), 0);
}

TEST_F(DuplicatePreventionTest, RepeatTooSoonIsDroppedButKeepsItsSettings) {
    SoundManager* manager = MakeDefaultManager();
    manager->PlaySound("A", 1.0f, 1.0f, true);
    Frames(5);
    const float before = Source(manager, 0).time();
    ASSERT_GT(before, 0.05f);
    clock_.Advance(50);
    // Source 0 holds A and only 50 ms have passed of the 100 ms required, so the clip is not
    // started again. The new volume and pitch are still written to its holder, which changes the
    // sound already playing.
    manager->PlaySound("A", 0.3f, 1.2f, true);
    EXPECT_EQ(manager->nextSourceIndex(), 1);           // did not move
    EXPECT_FLOAT_EQ(Source(manager, 0).time(), before);  // not restarted
    EXPECT_TRUE(Source(manager, 0).isPlaying());
    EXPECT_FLOAT_EQ(Source(manager, 0).volume(), 0.3f);
    EXPECT_FLOAT_EQ(Source(manager, 0).pitch(), 1.2f);
    clock_.Advance(49);  // 99 ms after the first: still too soon
    manager->PlaySound("A", 1.0f, 1.0f, true);
    EXPECT_EQ(manager->nextSourceIndex(), 1);
}

TEST_F(DuplicatePreventionTest, RepeatAfterTheIntervalRestartsTheHolderAndTheStopwatch) {
    SoundManager* manager = MakeDefaultManager();
    manager->PlaySound("A", 1.0f, 1.0f, true);  // on source 0; the cursor moves to 1
    Frames(5);
    clock_.Advance(100);  // exactly the interval: not too soon
    manager->PlaySound("A", 1.0f, 1.0f, true);
    EXPECT_TRUE(Source(manager, 0).isPlaying());
    EXPECT_FLOAT_EQ(Source(manager, 0).time(), 0.0f);
    // The cursor pointed at source 1, which stayed empty because the play went to the holder of A.
    EXPECT_EQ(Source(manager, 1).clip(), nullptr);
    // The cursor moves on although the holder, not the source at the cursor, played.
    EXPECT_EQ(manager->nextSourceIndex(), 0);
    // The clip's stopwatch started again from zero at that play.
    clock_.Advance(99);
    manager->PlaySound("A", 1.0f, 1.0f, true);
    EXPECT_EQ(manager->nextSourceIndex(), 0);
    // This makes 100 ms since the last real play. The attempt dropped at 99 ms did not restart the
    // stopwatch, or the next play would come just 1 ms after it and be dropped too.
    clock_.Advance(1);
    manager->PlaySound("A", 1.0f, 1.0f, true);
    EXPECT_EQ(manager->nextSourceIndex(), 1);
}

TEST_F(DuplicatePreventionTest, LastHolderInPoolOrderIsChosen) {
    SoundManager* manager = MakeDefaultManager(3);
    manager->PlaySound("A");
    manager->PlaySound("A");
    manager->PlaySound("B");
    // The cursor has wrapped to 0 by now, so the new volume on source 1 shows that the holder
    // decides and not the cursor.
    manager->PlaySound("A", 0.7f, 1.0f, true);  // sources 0 and 1 hold A: source 1 is taken
    EXPECT_FLOAT_EQ(Source(manager, 1).volume(), 0.7f);
    EXPECT_FLOAT_EQ(Source(manager, 0).volume(), 1.0f);
    EXPECT_EQ(ClipOf(manager, 2), "B");
}

TEST_F(DuplicatePreventionTest, PlaysWithoutPreventionNeitherCheckNorRestartTheStopwatch) {
    SoundManager* manager = MakeDefaultManager();
    manager->PlaySound("A", 1.0f, 1.0f, true);
    clock_.Advance(10);
    // This takes source 1 by rotation, and the cursor wraps to 0.
    manager->PlaySound("A");  // plays at once, stopwatch untouched
    EXPECT_EQ(manager->nextSourceIndex(), 0);
    clock_.Advance(90);
    // Had the play at 10 ms restarted the stopwatch, only 90 ms would have passed and this one
    // would be dropped, leaving the cursor at 0.
    manager->PlaySound("A", 1.0f, 1.0f, true);  // 100 ms after the last prevented play: plays
    EXPECT_EQ(manager->nextSourceIndex(), 1);
}

TEST_F(DuplicatePreventionTest, IntervalIsAuthored) {
    SoundManager* manager = MakeDefaultManager();
    manager->minIntervalBetweenSounds = 0.0f;
    manager->PlaySound("A", 1.0f, 1.0f, true);
    manager->PlaySound("A", 1.0f, 1.0f, true);  // 0 ms apart, none required
    EXPECT_EQ(manager->nextSourceIndex(), 0);
    // The fraction counts: 250 ms is still too soon for 250.5, and 251 ms is enough. Cut to a
    // whole 250, the first of the two attempts below would already play.
    manager->minIntervalBetweenSounds = 250.5f;
    clock_.Advance(250);
    manager->PlaySound("A", 1.0f, 1.0f, true);
    EXPECT_EQ(manager->nextSourceIndex(), 0);
    clock_.Advance(1);
    manager->PlaySound("A", 1.0f, 1.0f, true);
    EXPECT_EQ(manager->nextSourceIndex(), 1);
}

// The main camera at the origin, looking along +z.
engine::Camera* MakeMainCamera() {
    // PanAt and PlaySoundAt are given just a place, so the camera reaches them through the world
    // and not as an argument. Tests use the returned pointer to turn viewport positions into
    // places.
    engine::GameObject* go = engine::World::Get().CreateGameObject("Main Camera");
    go->set_tag("MainCamera");
    return go->AddComponent<engine::Camera>();
}

// Where a place is across the screen decides its pan: the middle 0, the
// edges (and anything beyond them) the edge pan, proportionally between.
TEST_F(SoundManagerTest, PlaceOnScreenGivesThePan) {
    EXPECT_FLOAT_EQ(SoundManager::PanAt({-50.0f, 0.0f, 10.0f}), 0.0f);  // no camera: the middle
    engine::Camera* camera = MakeMainCamera();
    const float edge = SoundManager::kScreenEdgePan;
    struct Case {
        float viewportX;
        float pan;
    };
    // The pan follows (x - 0.5) * 2 * edge, held within the edge pan on both sides. At x = 0.25
    // that is -edge / 2; at x = -3 it would be -7 * edge and is held at -edge.
    for (const Case& c : {Case{0.5f, 0.0f}, Case{0.0f, -edge}, Case{1.0f, edge}, Case{0.25f, -edge / 2},
                          Case{0.75f, edge / 2}, Case{-3.0f, -edge}, Case{4.0f, edge}}) {
        // Going through the camera's own projection keeps the expected pans free of its field of
        // view and aspect.
        const engine::Vector3 place = camera->ViewportToWorldPoint({c.viewportX, 0.3f, 12.0f});
        EXPECT_NEAR(SoundManager::PanAt(place), c.pan, 1e-4f) << "viewport x " << c.viewportX;
    }
    EXPECT_FLOAT_EQ(SoundManager::PanAt({4.0f, 0.0f, -10.0f}), 0.0f);  // behind the camera
}

// A play at a place pans the source it takes; a play without one puts the
// next source it takes in the middle again.
TEST_F(SoundManagerTest, PlaySoundAtPansItsSource) {
    // A pool of one makes each play reuse the same source, so a pan left over from the play before
    // would show.
    SoundManager* manager = MakeDefaultManager(1);
    MakeMainCamera();
    manager->PlaySoundAt("A", {-1000.0f, 0.0f, 10.0f});
    EXPECT_EQ(ClipOf(manager, 0), "A");
    EXPECT_TRUE(Source(manager, 0).isPlaying());
    EXPECT_FLOAT_EQ(Source(manager, 0).pan(), -SoundManager::kScreenEdgePan);
    manager->PlaySound("B");
    EXPECT_FLOAT_EQ(Source(manager, 0).pan(), 0.0f);
    manager->PlaySoundAt("", {0.0f, 0.0f, 10.0f});
    EXPECT_EQ(ClipOf(manager, 0), "B");
    EXPECT_THROW(manager->PlaySoundAt("Boom", {0.0f, 0.0f, 10.0f}), UnknownSoundError);
}

// What a player hears: a sound at the left of the screen comes out of the
// left speaker more than the right, and the other way round.
class PannedMixTest : public SoundManagerTest {
protected:
    void SetUp() override {
        // The file output has to be chosen before the base SetUp runs, because the base gets no
        // other word of it.
        output_ = audiotest::Output::File;
        SoundManagerTest::SetUp();
    }
};

TEST_F(PannedMixTest, SoundsAreHeardOnTheSideOfTheScreenTheyHappenOn) {
    SoundManager* manager = MakeDefaultManager(1);
    engine::Camera* camera = MakeMainCamera();
    const float places[] = {0.05f, 0.5f, 0.95f};  // viewport x: left, middle, right
    for (float x : places) {
        // The single source is taken over by each play, so the recording holds three stretches of
        // half a second, one for each place.
        manager->PlaySoundAt("A", camera->ViewportToWorldPoint({x, 0.5f, 15.0f}));
        Frames(25, 0.02f);  // 0.5 s of the 1 s tone
    }
    // The recording is closed before it is loaded, so that the file is complete when it is read.
    engine::Audio::Close();
    auto mix = AudioClip::LoadFile(OutputPath());
    const std::size_t each = static_cast<std::size_t>(25 * 0.02 * engine::Audio::kMixFrequency);
    std::vector<double> leftOverRight;
    for (std::size_t i = 0; i < std::size(places); ++i) {
        // A fifth is left out at both ends, so of each 0.5 s stretch only 0.1 s to 0.4 s is
        // measured. The changes from one place to the next stay outside.
        const std::size_t begin = i * each + each / 5, end = (i + 1) * each - each / 5;
        // Dividing left by right cancels the overall loudness, so the limits below depend on the
        // balance alone.
        leftOverRight.push_back(audiotest::Rms(mix->data(), 2, 0, begin, end) /
                                audiotest::Rms(mix->data(), 2, 1, begin, end));
    }
    EXPECT_GT(leftOverRight[0], 2.0);
    EXPECT_NEAR(leftOverRight[1], 1.0, 0.01);
    EXPECT_LT(leftOverRight[2], 0.5);
}

TEST_F(SoundManagerTest, InstanceIsFoundOnDemandAndReplacedWhenDestroyed) {
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    SoundManager* first = MakeDefaultManager();
    SoundManager* second = MakeDefaultManager();
    EXPECT_EQ(SoundManager::Instance(), first);
    // The destruction is carried out by the frame that follows. After it Instance no longer
    // returns the first manager and finds the remaining one.
    engine::Destroy(&first->gameObject());
    Frames(1);
    EXPECT_EQ(SoundManager::Instance(), second);
}

}  // namespace
