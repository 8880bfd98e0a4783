/*
 * Exercises the game controller through its life: creation beside a player store, the start step,
 * the delayed launch event, focus, pause and quit. Most tests create the store and then the
 * controller, advance the engine with Frames, and read the result from the controller, the stored
 * record or engine state such as the time scale and the audio listener. Creation alone is enough
 * for the getters and setters, while language, sound and first date are applied in the first
 * frame. Event handlers are attached before the step that should raise them, since a raise isn't
 * repeated for late subscribers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../../support/EngineFixture.h"
#include "../../support/PlayerStore.h"
#include "../../support/LogCapture.h"
#include "Data/PlayerData.h"
#include "Framework/Components/Game/GameControllerBase.h"
#include "Framework/GameText/GameTextUtils.h"
#include "Framework/Managers/PlayerData/PlayerDataManager.h"
#include "Utils/DelayedCaller.h"
#include "engine/assets/SceneManager.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/DateText.h"
#include "engine/input/Input.h"
#include "engine/platform/Haptics.h"
#include "engine/tween/Tweens.h"

using Framework::Components::Game::GameControllerBase;
using Framework::GameText::GameLanguage;
using Framework::GameText::GameTextUtils;
using Framework::Managers::PlayerData::PlayerDataManager;
using engine::SystemLanguage;

namespace {

struct RecordingHaptics : engine::IHapticService {
    // A borrowed pointer: the test keeps the vector, because the haptics registry takes ownership
    // of the service and the test could not read the calls from it afterwards.
    std::vector<std::string>* calls;
    explicit RecordingHaptics(std::vector<std::string>* c) : calls(c) {}
    void ImpactLight() override { calls->push_back("impact light"); }
    void NotificationSuccess() override { calls->push_back("success"); }
    void NotificationWarning() override { calls->push_back("warning"); }
    void NotificationFailure() override { calls->push_back("failure"); }
};

class GameControllerBaseTest : public EngineFixture {
protected:
    // Fixes the system language after every reset, so results don't depend on the machine running
    // the tests. A test that wants another language sets it after this and before the controller
    // starts.
    void ResetEngine() override {
        EngineFixture::ResetEngine();
        engine::Application::SetSystemLanguageOverrideForTesting(SystemLanguage::English);
    }

    // The main scene's pair: the store first, then the controller.
    GameControllerBase* CreateController(bool autoPause = false) {
        CreatePlayerStore();
        return AddController(autoPause);
    }
    // Adds a controller without a store, for tests that want a second controller beside an
    // existing store or no store at all.
    GameControllerBase* AddController(bool autoPause = false) {
        engine::GameObject* go = engine::World::Get().CreateGameObject("GameController");
        // The object stays inactive while autoPause is set, so that activation finds the field
        // already filled, as it would be for a controller read from a scene.
        go->SetActive(false);
        auto* controller = go->AddComponent<GameControllerBase>();
        controller->autoPause = autoPause;
        go->SetActive(true);
        return controller;
    }
    // Needs the store that CreateController sets up; a test that uses only AddController has no
    // record to dereference.
    Data::PlayerData& record() { return *PlayerDataManager::Instance()->GetPlayerData<Data::PlayerData>(); }
    LogCapture log;
};

TEST_F(GameControllerBaseTest, FirstLaunchAppliesSystemLanguageSoundAndDates) {
    engine::Application::SetSystemLanguageOverrideForTesting(SystemLanguage::Korean);
    int languageChanges = 0;
    GameControllerBase::Events::OnLanguageChanged += [&] { ++languageChanges; };
    // Pauses the listener beforehand, so the later check proves that the start step applied the
    // sound setting and didn't merely find the listener running.
    engine::AudioListener::set_pause(true);
    GameControllerBase* controller = CreateController();
    Frames(1);
    EXPECT_EQ(controller->language(), GameLanguage::Korean);
    EXPECT_EQ(languageChanges, 1);
    EXPECT_TRUE(controller->sound());
    EXPECT_FALSE(engine::AudioListener::pause());
    EXPECT_FALSE(record().firstPlayedDate.empty());
    engine::DateTime parsed;
    EXPECT_TRUE(engine::DateText::Parse(record().firstPlayedDate, parsed));
    EXPECT_EQ(record().lastPlayedDate, "");
    // The elapsed time is in hours, so the tolerance of 0.01 allows 36 seconds. With no last
    // played date stored, the time counts from now and comes out near zero.
    EXPECT_NEAR(controller->elapsedTimeSinceLastPlay(), 0.0f, 0.01f);
    EXPECT_EQ(controller->elapsedDaySinceLastPlay(), 0);
    EXPECT_NEAR(controller->elapsedTimeSinceStart(), 0.0f, 0.01f);
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    EXPECT_EQ(engine::tween::Tweens::tweenCapacity(), 1000);
    EXPECT_EQ(engine::tween::Tweens::sequenceCapacity(), 1000);
    EXPECT_FALSE(engine::tween::Tweens::safeMode());
}

// The stored language 9 is Italian and the system language is German. Without the player's own
// choice the system language replaces the stored one at start; with hasLanguageChanged set,
// Italian stays.
TEST_F(GameControllerBaseTest, ChosenLanguageIsKeptOnlyWhenThePlayerChoseIt) {
    for (bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        // Each pass needs a world without the previous controller, since a second one would
        // destroy itself and leave the old one as the instance.
        engine::FrameLoop::Reset();
        engine::Application::SetSystemLanguageOverrideForTesting(SystemLanguage::German);
        engine::PlayerPrefs::SetString("PlayerData", std::string("{\"language\":9,\"hasLanguageChanged\":") +
                                                         (chosen ? "true" : "false") + ",\"sound\":false}");
        GameControllerBase* controller = CreateController();
        Frames(1);
        EXPECT_EQ(controller->language(), chosen ? GameLanguage::Italian : GameLanguage::German);
        EXPECT_TRUE(engine::AudioListener::pause()) << "the stored sound setting pauses the listener";
    }
}

// Chinese without a script and languages the game lacks, such as Dutch, fall back to English. The
// mapping is a static function, so no controller is created here.
TEST_F(GameControllerBaseTest, SystemLanguageMapping) {
    const std::pair<SystemLanguage, GameLanguage> table[] = {
        {SystemLanguage::Portuguese, GameLanguage::Portugues},
        {SystemLanguage::ChineseSimplified, GameLanguage::ChineseSimplified},
        {SystemLanguage::ChineseTraditional, GameLanguage::ChineseTraditional},
        {SystemLanguage::Chinese, GameLanguage::English},
        {SystemLanguage::Arabic, GameLanguage::Arabic},
        {SystemLanguage::Dutch, GameLanguage::English},
        {SystemLanguage::Unknown, GameLanguage::English},
    };
    for (auto [system, game] : table) {
        engine::Application::SetSystemLanguageOverrideForTesting(system);
        EXPECT_EQ(GameTextUtils::GetSystemLanguage(), game) << static_cast<int>(system);
    }
}

TEST_F(GameControllerBaseTest, LastPlayedInTheFutureGivesNegativeHoursAndDays) {
    const engine::DateTime now = engine::DateTime::FromCalendar(2026, 12, 22, 12, 0, 0);
    // The clock is held still, so the differences come out exact; the tolerance of 0.0001 hours is
    // only about a third of a second.
    engine::Clock::SetOverrideForTesting(now);
    engine::PlayerPrefs::SetString("PlayerData",
                                   "{\"lastPlayedDate\":\"" + engine::DateText::Format(now.AddSeconds(3600)) + "\"}");
    GameControllerBase* controller = CreateController();
    EXPECT_NEAR(controller->elapsedTimeSinceLastPlay(), -1.0f, 1e-4f);
    // One hour ahead is about -0.04 days, and the result is -1 because days are rounded down, not
    // cut towards zero.
    EXPECT_EQ(controller->elapsedDaySinceLastPlay(), -1);
    // The record is changed under a running controller: both values are worked out anew at each
    // call. Fifty hours back is 2.08 days, which rounds down to 2.
    record().lastPlayedDate = engine::DateText::Format(now.AddSeconds(-50 * 3600));
    EXPECT_EQ(controller->elapsedDaySinceLastPlay(), 2);
    record().lastPlayedDate = "garbage";  // an unreadable date counts as now
    EXPECT_NEAR(controller->elapsedTimeSinceLastPlay(), 0.0f, 1e-4f);
}

TEST_F(GameControllerBaseTest, LaunchIsRaisedOnceATenthOfASecondAfterStart) {
    std::vector<float> launches;
    GameControllerBase::Events::OnGameLaunched += [&] { launches.push_back(engine::Time::time()); };
    CreateController();
    Frames(1);  // start step at time 0.02
    // The delay is measured from the frame in which the controller started, not from time zero. At
    // steps of 0.02 the launch is due five frames later, and the 30 frames that follow leave ample
    // time for an unwanted second one to show.
    const float startedAt = engine::Time::time();
    Frames(30);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_NEAR(launches[0] - startedAt, 0.1f, 1e-4f);
}

TEST_F(GameControllerBaseTest, FocusPausesOnlyWithAutoPause) {
    for (bool autoPause : {false, true}) {
        SCOPED_TRACE(autoPause);
        // Gives each pass a fresh engine, because a controller left over from the first pass would
        // make the second one destroy itself.
        ResetEngine();
        int out = 0, in = 0;
        GameControllerBase::Events::OnGameFocusOut += [&] { ++out; };
        GameControllerBase::Events::OnGameFocusIn += [&] { ++in; };
        GameControllerBase* controller = CreateController(autoPause);
        Frames(1);
        engine::World::Get().SendApplicationFocus(false);
        EXPECT_EQ(controller->isPaused(), autoPause);
        EXPECT_EQ(out, autoPause ? 1 : 0);
        // Getting focus back undoes only a pause that losing it caused: without autoPause neither
        // event is raised, so both counters stay at zero.
        engine::World::Get().SendApplicationFocus(true);
        EXPECT_FALSE(controller->isPaused());
        EXPECT_EQ(in, autoPause ? 1 : 0);
    }
}

TEST_F(GameControllerBaseTest, PauseHoldsTimeScaleAtZeroUntilResume) {
    GameControllerBase* controller = CreateController();
    Frames(1);
    controller->Pause();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    controller->timeScale = 0.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    controller->Resume();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(GameControllerBaseTest, SecondControllerDestroysItsOwnObject) {
    GameControllerBase* first = CreateController();
    // The Ref follows the object's life and turns false once it is destroyed, which a raw pointer
    // could not show.
    engine::Ref<GameControllerBase> second(AddController());
    EXPECT_EQ(GameControllerBase::Instance(), first);
    EXPECT_TRUE(second);  // destroyed at the end of the frame
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(GameControllerBase::Instance(), first);
    // The surviving controller lives in the persistent scene, so loading another scene doesn't
    // take it away.
    EXPECT_EQ(first->gameObject().sceneHandle(), engine::World::kPersistentScene);
}

// The second controller destroys its own object in its creation step: it
// must not start, so it never arranges a launch of its own.
TEST_F(GameControllerBaseTest, ASecondControllerNeverStartsAndTheGameLaunchesOnce) {
    int launches = 0;
    GameControllerBase::Events::OnGameLaunched += [&] { ++launches; };
    int languageChanges = 0;
    GameControllerBase::Events::OnLanguageChanged += [&] { ++languageChanges; };
    GameControllerBase* first = CreateController();
    // Only a controller is added, so the two share one store and the duplicate under test is the
    // controller alone.
    AddController();
    Frames(30);
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(languageChanges, 1) << "only the first controller ran its start step";
    EXPECT_EQ(GameControllerBase::Instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<GameControllerBase>(true).size(), 1u);
}

// The first controller outlives the second load, and the copy that comes with the scene has to
// give way to it. Thirty frames are far more than the tenth of a second a launch takes, so a
// second launch would be counted.
TEST_F(GameControllerBaseTest, LoadingMainASecondTimeLaunchesOnce) {
    int launches = 0;
    GameControllerBase::Events::OnGameLaunched += [&] { ++launches; };
    engine::SceneManager::LoadSceneNow("Main");
    Frames(30);
    GameControllerBase* first = GameControllerBase::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(launches, 1);
    engine::SceneManager::LoadScene("Main");
    Frames(30);
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(GameControllerBase::Instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<GameControllerBase>(true).size(), 1u);
}

// Seven triggers give six calls: light, medium and heavy all become a light impact, and the value
// 42, outside the enumeration, does nothing. With the setting switched off the count stays at six.
TEST_F(GameControllerBaseTest, HapticsFollowTheTypeAndTheSetting) {
    std::vector<std::string> calls;
    engine::Haptics::SetService(std::make_unique<RecordingHaptics>(&calls));
    GameControllerBase* controller = CreateController();
    using H = GameControllerBase::HapticType;
    for (H type : {H::Light, H::Medium, H::Heavy, H::Success, H::Failure, H::Warning, static_cast<H>(42)})
        controller->TriggerHaptic(type);
    EXPECT_EQ(calls, (std::vector<std::string>{"impact light", "impact light", "impact light", "success", "failure",
                                               "warning"}));
    controller->set_haptic(false);
    controller->TriggerHaptic(H::Success);
    EXPECT_EQ(calls.size(), 6u);
}

TEST_F(GameControllerBaseTest, QuitStampsLastPlayedAndSaves) {
    CreateController();
    Frames(1);
    // The start step has filled in the first played date, but only in memory. Nothing reaches the
    // store until quitting, which stamps the last played date and writes the whole record.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PlayerData"));
    engine::World::Get().SendApplicationQuit();
    const auto stored = engine::reflect::Json::parse(engine::PlayerPrefs::GetString("PlayerData"));
    EXPECT_FALSE(stored["lastPlayedDate"].get<std::string>().empty());
    EXPECT_EQ(stored["firstPlayedDate"], record().firstPlayedDate);
    EXPECT_EQ(stored["level"], 1);
}

// No frame is run, because the start step raises the language event too and would spoil the count.
// GetNextLanguage takes the controller's current language: Russian is followed by Arabic, which is
// the last, and after it comes English again.
TEST_F(GameControllerBaseTest, LanguageSetterRaisesAndNextLanguageWraps) {
    GameControllerBase* controller = CreateController();
    int raised = 0;
    GameControllerBase::Events::OnLanguageChanged += [&] { ++raised; };
    controller->set_language(GameLanguage::Arabic);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(GameTextUtils::GetNextLanguage(), GameLanguage::English);
    controller->set_language(GameLanguage::Russian);
    EXPECT_EQ(GameTextUtils::GetNextLanguage(), GameLanguage::Arabic);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PlayerData")) << "setters never save";
}

// One key press lasts for one frame: the second frame must not raise the event again.
TEST_F(GameControllerBaseTest, BackKeyRaisesTheHookThroughTheOverridableHandler) {
    int raised = 0;
    GameControllerBase::Events::OnBackkeyPressed += [&] { ++raised; };
    CreateController();
    engine::Input::FeedBackKey();
    Frames(1);
    EXPECT_EQ(raised, 1);
    Frames(1);
    EXPECT_EQ(raised, 1);
}

// The missing store is reported once. After that the setting lives in the controller's session
// only, and saving and quitting write nothing and log no further error.
TEST_F(GameControllerBaseTest, WithoutAStoreTheSettingsStillWorkForTheRun) {
    GameControllerBase* controller = AddController();
    Frames(1);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(controller->sound());
    controller->set_sound(false);
    EXPECT_FALSE(controller->sound());
    controller->SavePlayerData();
    engine::World::Get().SendApplicationQuit();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PlayerData"));
    EXPECT_EQ(log.Errors(), 1);
}

}  // namespace
