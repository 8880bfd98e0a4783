/*
 * Runs the loading step from its first second of waiting through the scene change to the launch of
 * the game, and measures each moment against the clock. A loader is built inactive, given its
 * fields and then activated; after that the tests step frames of 0.02 s and watch its progress,
 * the log, the active scene and the launch event. Most of them use small fixture scenes, while one
 * runs the game's own loading scene. The asset root outlives a test, so the fixture saves it first
 * and puts it back at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../../support/EngineFixture.h"
#include "../../support/LogCapture.h"
#include "Framework/Components/Game/GameControllerBase.h"
#include "Framework/Components/Game/LoaderBase.h"
#include "Game/Loader.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using Framework::Components::Game::GameControllerBase;
using Framework::Components::Game::LoaderBase;

namespace {

// The framework loader with its progress and its start opened for the tests.
class ProbeLoader : public LoaderBase {
public:
    using LoaderBase::Progress;
    using LoaderBase::StartLoading;
};

constexpr float kDt = 0.02f;
// Counted in the log as the sign that loading is over, so the loader's wording and this text have
// to change together.
const char* const kComplete = "[Loader] Loading complete";

class LoaderTest : public EngineFixture {
protected:
    void SetUp() override {
        // Saved before the root moves to the fixtures, because UseGameAssets and TearDown both go
        // back to it.
        previousRoot_ = engine::Assets::Root();
        EngineFixture::SetUp();
        UseFixtureScenes();
    }
    void TearDown() override {
        // The engine is taken down first, while the root its scenes came from is still set.
        EngineFixture::TearDown();
        engine::Assets::SetRoot(previousRoot_);
    }
    // Overridden so that deterministic loads are switched on again after each reset, including
    // those a test asks for itself.
    void ResetEngine() override {
        EngineFixture::ResetEngine();
        // The main scene's file is read on another thread; its read is awaited
        // at the scene-load phase, so a load takes the same frames however busy
        // the machine is.
        engine::SceneManager::set_deterministicLoads(true);
    }

    // The macro has to be a string literal, as it is joined with the path at compile time.
    static void UseFixtureScenes() { engine::Assets::SetRoot(PARCEL_SOURCE_DIR "/tests/game/loader/fixtures"); }
    void UseGameAssets() { engine::Assets::SetRoot(previousRoot_); }

    // A loader made the way a scene makes it: fields set before its creation step.
    template <class T = ProbeLoader>
    T* MakeLoader(const std::string& scene, float coolingDown = 3.0f, bool autoDestroy = true) {
        engine::GameObject* go = engine::World::Get().CreateGameObject("Loader");
        // On an active object the creation step would run inside AddComponent, before the scene
        // name and times below are set.
        go->SetActive(false);
        auto* loader = go->AddComponent<T>();
        loader->MainSceneName = scene;
        loader->coolingDown = coolingDown;
        loader->autoDestroyLoader = autoDestroy;
        go->SetActive(true);
        return loader;
    }

    // One frame of kDt.
    void Step(int n = 1) { Frames(n, kDt); }

    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name; }

    LogCapture log;
    std::string previousRoot_;
};

// One run from the loading scene into a main scene with a controller: every
// moment of the loader's timeline at a fixed frame time.
TEST_F(LoaderTest, WaitsLoadsActivatesCoolsDownThenLaunchesOnce) {
    std::vector<float> launches;
    float progressAtLaunch = -1.0f;
    // The reference turns false once the loader is destroyed, which is how the loop notices its
    // end without touching a dead object.
    engine::Ref<ProbeLoader> loader = MakeLoader("LoaderMain");
    GameControllerBase::Events::OnGameLaunched += [&] {
        launches.push_back(engine::Time::time());
        if (loader) progressAtLaunch = loader->Progress();
    };

    struct Sample {
        float time;
        float progress;
        bool complete;
    };
    std::vector<Sample> samples;
    float completeAt = -1.0f, activeAt = -1.0f, goneAt = -1.0f;
    // At most 8 s; the run should need little more than 4, one second of waiting and three of
    // cooling down.
    for (int frame = 0; frame < 400; ++frame) {
        Step();
        const float now = engine::Time::time();
        if (completeAt < 0.0f && log.Count(kComplete) > 0) completeAt = now;
        if (activeAt < 0.0f && ActiveScene() == "LoaderMain") {
            activeAt = now;
            EXPECT_TRUE(loader) << "the loader survives the change of scene";
        }
        // Checked before the sample is taken, since Progress cannot be asked of a loader that is
        // gone.
        if (!loader) {
            goneAt = now;
            break;
        }
        samples.push_back({now, loader->Progress(), completeAt >= 0.0f});
    }
    ASSERT_GT(goneAt, 0.0f) << "the loader destroys itself";
    // One more second, in which a second launch or a second completion line would show up.
    Step(50);

    EXPECT_EQ(log.Count(kComplete), 1);
    EXPECT_GE(completeAt, 1.0f - 1e-4f) << "one second of waiting comes first";
    EXPECT_GT(activeAt, completeAt) << "the main scene comes in once its activation is allowed";
    // The scene has to be active within two frames of completion; the half frame absorbs rounding.
    EXPECT_LT(activeAt - completeAt, 2.5f * kDt);

    std::vector<float> rising;
    for (const Sample& s : samples) {
        if (s.time < 1.0f - 1e-4f) {
            EXPECT_EQ(s.progress, 0.0f) << "t=" << s.time;
        }
        if (!s.complete) {
            EXPECT_LE(s.progress, 0.45f) << "t=" << s.time;
        }
        if (s.complete) rising.push_back(s.progress);
    }
    // Three seconds of cooling down give about 150 samples; requiring over 100 keeps the loop
    // below from passing on an almost empty list.
    ASSERT_GT(rising.size(), 100u);
    // Starts at the second difference, because the step between the first two samples may still
    // include the change from loading to the steady rise. After that each frame adds 0.02 / 3,
    // about 0.0067.
    for (std::size_t i = 2; i < rising.size(); ++i)
        EXPECT_NEAR(rising[i] - rising[i - 1], kDt / 3.0f, 1e-4f) << "linear rise, frame " << i;

    ASSERT_EQ(launches.size(), 1u) << "the loader's completion launches the game, once";
    EXPECT_FLOAT_EQ(progressAtLaunch, 1.0f);
    EXPECT_NEAR(launches[0] - completeAt, 3.0f, 1.5f * kDt) << "launched after the cooling-down time";
    ASSERT_NE(GameControllerBase::Instance(), nullptr);
    EXPECT_TRUE(GameControllerBase::Instance()->launched());
}

TEST_F(LoaderTest, CompletionRunsTheCallbackAfterAskingForDestructionUnlessAutoDestroyIsOff) {
    for (bool autoDestroy : {true, false}) {
        SCOPED_TRACE(autoDestroy);
        // Each round needs a world of its own, as the first leaves LoaderEmpty active and the
        // second leaves a loader behind.
        ResetEngine();
        UseFixtureScenes();
        log.Clear();
        int calls = 0;
        bool doomedAtCall = false;
        engine::Ref<ProbeLoader> loader = MakeLoader("LoaderEmpty", 0.5f, autoDestroy);
        loader->OnLoaderComplete = [&] {
            ++calls;
            // True only if the loader still exists inside the callback and its destruction has
            // already been asked for.
            doomedAtCall = loader && loader->gameObject().destroyRequested();
        };
        // 3 s, against one second of waiting and half a second of cooling down plus the load
        // itself.
        Step(150);
        EXPECT_EQ(ActiveScene(), "LoaderEmpty");
        if (autoDestroy) {
            EXPECT_EQ(calls, 1);
            EXPECT_TRUE(doomedAtCall);
            EXPECT_FALSE(loader);
        } else {
            // Without automatic destruction the callback is not run either; the loader stays with
            // its progress at 1.
            EXPECT_EQ(calls, 0);
            ASSERT_TRUE(loader);
            EXPECT_FLOAT_EQ(loader->Progress(), 1.0f);
        }
    }
}

TEST_F(LoaderTest, ASecondStartDoesNotLoadAgain) {
    const int handleBefore = engine::SceneManager::GetActiveScene().handle;
    ProbeLoader* loader = MakeLoader("LoaderEmpty", 0.5f);
    // A first repeat, before the loader has seen a single frame; the one further down comes after
    // 1.2 s, when the waiting second is over.
    loader->StartLoading();
    Step(60);  // inside the loading
    if (engine::Ref<ProbeLoader> alive(loader); alive) alive->StartLoading();
    Step(120);
    EXPECT_EQ(log.Count(kComplete), 1);
    // The scene handle goes up by one per load, so a second load would show here even if it ended
    // in the same scene.
    EXPECT_EQ(engine::SceneManager::GetActiveScene().handle, handleBefore + 1) << "one scene load";
}

TEST_F(LoaderTest, AMissingMainSceneIsOneErrorAndNoLoad) {
    for (const char* scene : {"", "NoSuchScene"}) {
        SCOPED_TRACE(scene);
        ResetEngine();
        UseFixtureScenes();
        log.Clear();
        engine::Ref<ProbeLoader> loader = MakeLoader(scene);
        Step(150);
        // 150 frames pass, so the error must not be repeated while the loader stays alive.
        EXPECT_EQ(log.Errors(), 1);
        ASSERT_FALSE(log.lines.empty());
        EXPECT_NE(log.lines.back().text.find("Loader"), std::string::npos) << log.lines.back().text;
        EXPECT_EQ(log.Count(kComplete), 0);
        EXPECT_TRUE(loader) << "the loader stays, nothing else happens";
        EXPECT_EQ(ActiveScene(), "");
    }
}

// Without a loader the controller launches the game itself, 0.1 s after its start.
TEST_F(LoaderTest, WithoutALoaderTheLaunchComesATenthOfASecondAfterStart) {
    std::vector<float> launches;
    GameControllerBase::Events::OnGameLaunched += [&] { launches.push_back(engine::Time::time()); };
    engine::SceneManager::LoadSceneNow("LoaderMain");
    Frames(1, kDt);
    // Taken after the first frame, in which the controller starts, so the 0.1 s is counted from
    // there. That is exactly five frames, which allows the narrow tolerance.
    const float startedAt = engine::Time::time();
    Frames(30, kDt);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_NEAR(launches[0] - startedAt, 0.1f, 1e-4f);
}

// The game's loading scene, with the game's assets: the bar follows the
// progress, the label shows the version, and the main scene is launched.
TEST_F(LoaderTest, LoadingSceneShowsItsBarAndVersionAndLaunchesMain) {
    UseGameAssets();
    // Set before the scene is loaded, so the label cannot pick up another version first.
    engine::Application::SetVersionForTesting("9.8.7");
    int launches = 0;
    GameControllerBase::Events::OnGameLaunched += [&] { ++launches; };
    engine::SceneManager::LoadSceneNow("Loading");
    auto* loader = engine::FindObjectOfType<Game::Loader>();
    ASSERT_NE(loader, nullptr);
    engine::Ref<engine::Image> bar = loader->progressBar;
    engine::Ref<engine::TextLabel> version = loader->versionText;
    ASSERT_TRUE(bar);
    ASSERT_TRUE(version);

    // Copied now, because the loader no longer exists when the value is needed at the end.
    const float coolingDown = loader->coolingDown;  // as the loading scene authors it
    engine::Ref<Game::Loader> alive(loader);
    float lastScale = 0.0f;
    bool nonDecreasing = true;
    for (int frame = 0; frame < 400 && alive; ++frame) {
        Step();
        // The step may have destroyed the loader together with its bar and label, so the loop ends
        // before reading them.
        if (!bar) break;
        EXPECT_EQ(version->text(), "9.8.7");
        // The bar shows progress through its x scale, from 0 for empty to 1 for full.
        const float scale = bar->transform().localScale().x;
        nonDecreasing = nonDecreasing && scale >= lastScale;
        lastScale = scale;
    }
    Step(10);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(bar) << "the bar goes with its loader";
    EXPECT_TRUE(nonDecreasing);
    // The bar follows the progress a frame behind: its last two frames of rise may not show.
    EXPECT_GE(lastScale, 1.0f - 2.5f * kDt / coolingDown);
    EXPECT_LE(lastScale, 1.0f);
    EXPECT_EQ(ActiveScene(), "Main");
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(LoaderTest, GameLoaderWithoutItsReferencesReportsEachOnceAndStillLoads) {
    // Made in code rather than from the scene, so progressBar and versionText stay unset.
    engine::Ref<Game::Loader> loader = MakeLoader<Game::Loader>("LoaderEmpty", 0.5f);
    Step(150);
    // The count is taken after 150 frames, so a report made in each frame would be far over two.
    EXPECT_EQ(log.Errors(), 2) << "progressBar and versionText, once each";
    EXPECT_EQ(log.Count(kComplete), 1);
    EXPECT_FALSE(loader);
}

}  // namespace
