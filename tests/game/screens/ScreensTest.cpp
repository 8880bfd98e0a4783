// The player-facing layer over the real Main scene, run headless: the play
// display, the settings panel, achievements and best scores, the back key
// with pause and quit, and the choice of a level already reached. A
// "restart" drops the world, the social service's session and the store's
// connection, and loads the scene again over the same data directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "../../support/GameFlowFixture.h"
#include "../../support/OffscreenGl.h"
#include "Framework/Components/Game/GameControllerBase.h"
#include "Framework/GameText/GameLanguage.h"
#include "Framework/GameText/GameTextComponent.h"
#include "Scripts/AchievementTracker.h"
#include "Scripts/GameController.h"
#include "Scripts/Goal.h"
#include "Scripts/InputManager.h"
#include "Scripts/LevelChoice.h"
#include "Scripts/Package.h"
#include "Scripts/PlayEvents.h"
#include "Scripts/QuitUI.h"
#include "Scripts/UIHolder.h"
#include "Scripts/Vehicle.h"
#include "engine/loop/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/SocialAchievementsScreen.h"
#include "engine/platform/SocialLocal.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCodec.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ToastOverlay.h"

namespace {

using Framework::GameText::GameLanguage;
using Kind = AchievementTracker::Kind;

class ScreensTest : public GameFlowFixture {
protected:
    // A receiver of the level catches a parcel, as the receiver itself reports it.
    static void Catch(GameController& game) {
        Goal* goal = engine::FindObjectOfType<Goal>();
        ASSERT_NE(goal, nullptr);
        game.score += 100;
        PlayEvents::OnCatch.Invoke(*goal);
    }

    static std::vector<engine::AchievementProgress> Achievements() {
        return dynamic_cast<engine::LocalSocialService&>(engine::Social::Service()).Achievements();
    }
};

TEST_F(ScreensTest, TheDisplayCountsACatchUpWithAPopAndARisingPlus100) {
    GameController& game = StartPlaying();
    PlayUI& play = *game.uiHolder->playUI;
    ASSERT_TRUE(play.scoreCounter && play.catchPopups && play.hearts && play.progressBar);
    EXPECT_EQ(play.scoreCounter->label->text(), "0");
    EXPECT_EQ(play.hearts->heartsLeft(), play.hearts->maxHearts());
    EXPECT_GE(play.hearts->maxHearts(), 1);
    EXPECT_EQ(play.progressBar->fromText->text(), "1");
    EXPECT_EQ(play.progressBar->toText->text(), "2");

    // The receiver caught is 15 units ahead, where most catches are made.
    Goal& caught = *engine::FindObjectOfType<Goal>();
    engine::Vector3 ahead = caught.transform().position();
    ahead.x = game.vehicle->transform().position().x + 15.0f;
    caught.transform().set_position(ahead);
    Catch(game);
    EXPECT_TRUE(play.scoreCounter->popping());
    EXPECT_EQ(play.catchPopups->active(), 1);
    const engine::TextLabel& plus = *play.catchPopups->labels.front();
    const auto plusY = [&] { return plus.GetComponent<engine::RectTransform>()->anchoredPosition().y; };
    const float startY = plusY();
    Step();
    // It climbs: neither the old score nor the new one for a few frames.
    const int between = play.scoreCounter->shown();
    EXPECT_GT(between, 0);
    EXPECT_LT(between, 100);
    EXPECT_GT(play.scoreCounter->label->transform().localScale().x, 1.05f) << "the pop";
    Step(static_cast<int>(ScoreCounter::kCountTime / kDt) + 1);
    EXPECT_EQ(play.scoreCounter->label->text(), "100");
    EXPECT_FLOAT_EQ(play.scoreCounter->label->transform().localScale().x, 1.0f) << "settled";

    // The "+100" rises from where it started and fades out by the end of its life.
    EXPECT_EQ(plus.text(), "+100");
    EXPECT_GT(plusY(), startY + CatchPopups::kRise / 2);
    EXPECT_FLOAT_EQ(plus.color.a, 1.0f);
    Step(static_cast<int>(0.35f * CatchPopups::kLifeTime / kDt));
    EXPECT_LT(plus.color.a, 0.8f);
    EXPECT_GT(plus.color.a, 0.0f);
    Step(static_cast<int>(0.2f * CatchPopups::kLifeTime / kDt));
    EXPECT_EQ(play.catchPopups->active(), 0);

    // It never covers the receiver's "NICE!" sign, grown over it at the catch:
    // it rises beside it.
    {
        ASSERT_TRUE(caught.nice);
        const engine::Camera& camera = *engine::Camera::main();
        const engine::Vector3 centre = caught.nice->transform().position();
        const engine::Vector2 half = caught.SignSize() * 0.5f;
        ASSERT_GT(half.x, 0.0f);
        const engine::Vector3 low = camera.WorldToScreenPoint(centre - camera.transform().right() * half.x -
                                                              camera.transform().up() * half.y);
        const engine::Vector3 high = camera.WorldToScreenPoint(centre + camera.transform().right() * half.x +
                                                               camera.transform().up() * half.y);
        const engine::Rect sign{std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                                std::abs(high.y - low.y)};
        Catch(game);
        for (int frame = 0; play.catchPopups->active() > 0 && frame < 200; ++frame) {
            for (const auto& label : play.catchPopups->labels) {
                if (!label->gameObject().activeSelf()) continue;
                // What is drawn: the text's own width, centred in its box.
                const engine::Rect box = label->GetComponent<engine::RectTransform>()->screenRect();
                const float textWidth = static_cast<float>(label->textLayout().width);
                const engine::Rect r{box.x + (box.width - textWidth) / 2, box.y, textWidth, box.height};
                EXPECT_TRUE(r.x + r.width <= sign.x || sign.x + sign.width <= r.x || r.y + r.height <= sign.y ||
                            sign.y + sign.height <= r.y)
                    << "frame " << frame << ": the popup covers the sign";
            }
            Step();
        }
        EXPECT_EQ(play.catchPopups->active(), 0);
    }
    EXPECT_FALSE(plus.gameObject().activeSelf());

    // A bonus receiver's popup says what it is worth.
    Goal& bonus = *engine::FindObjectOfType<Goal>();
    const int authored = bonus.points;
    bonus.points = 300;
    PlayEvents::OnCatch.Invoke(bonus);
    bonus.points = authored;
    int shownWorth = 0;
    for (const auto& label : play.catchPopups->labels)
        shownWorth += label->gameObject().activeSelf() && label->text() == "+300";
    EXPECT_EQ(shownWorth, 1);

    // The truck has moved along its way.
    EXPECT_GT(play.progressBar->progress(), 0.0f);
    EXPECT_LT(play.progressBar->progress(), 1.0f);

    // A lost heart: the last full one greys and fades, the rest stay.
    const int before = play.hearts->heartsLeft();
    PlayEvents::OnHeartLost.Invoke(before - 1);
    Step(static_cast<int>(HeartsDisplay::kLossTime / kDt) + 1);
    EXPECT_EQ(play.hearts->heartsLeft(), before - 1);
    EXPECT_NEAR(play.hearts->hearts[before - 1]->color.a, HeartsDisplay::kLostAlpha, 1e-4f);
    EXPECT_FLOAT_EQ(play.hearts->hearts[0]->color.a, 1.0f);
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
}

// Sound, vibration and language, chosen on the settings panel, are in force
// at once and again after a restart, although the device's language is English.
TEST_F(ScreensTest, SettingsTakeEffectAtOnceAndSurviveARestart) {
    GameController& game = StartMainAtHome();
    UIHolder& screens = *game.uiHolder;
    Click(*screens.homeUI->settingsButton);
    ASSERT_TRUE(screens.settingsUI->visible());
    SettingsUI& settings = *screens.settingsUI;
    EXPECT_EQ(settings.soundValue->text(), "ON");

    Click(*settings.soundButton);
    EXPECT_FALSE(game.sound());
    EXPECT_TRUE(engine::AudioListener::pause()) << "music and effects silent at once";
    EXPECT_EQ(settings.soundValue->text(), "OFF");
    Click(*settings.vibrationButton);
    EXPECT_FALSE(game.haptic());
    Click(*settings.languageButtons[static_cast<int>(GameLanguage::German)]);
    EXPECT_EQ(game.language(), GameLanguage::German);
    EXPECT_TRUE(game.playerData()->hasLanguageChanged);
    Step();
    const engine::TextLabel& playCaption =
        *screens.homeUI->playButton->gameObject().transform().Find("Caption")->gameObject().GetComponent<engine::TextLabel>();
    EXPECT_EQ(playCaption.text(), "SPIELEN") << "applied at once";
    EXPECT_EQ(settings.soundValue->text(), "AUS");
    // Saved already, before any quit.
    const auto saved = nlohmann::json::parse(engine::PlayerPrefs::GetString("PlayerData"));
    EXPECT_EQ(saved.value("language", -1), static_cast<int>(GameLanguage::German));

    Back();
    EXPECT_FALSE(settings.gameObject().activeSelf()) << "the back key closes the panel";
    EXPECT_EQ(game.state, State::Home);

    GameController& again = Restart();
    EXPECT_EQ(again.language(), GameLanguage::German);
    EXPECT_FALSE(again.sound());
    EXPECT_TRUE(engine::AudioListener::pause());
    EXPECT_FALSE(again.haptic());
    Click(*again.uiHolder->homeUI->settingsButton);
    EXPECT_EQ(again.uiHolder->settingsUI->soundValue->text(), "AUS");
    Click(*again.uiHolder->settingsUI->soundButton);
    EXPECT_TRUE(again.sound());
    EXPECT_FALSE(engine::AudioListener::pause());
    Click(*again.uiHolder->settingsUI->closeButton);
    EXPECT_FALSE(again.uiHolder->settingsUI->gameObject().activeSelf());
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
}

TEST_F(ScreensTest, AnAchievementUnlocksOnceWithAToastAndStaysUnlockedAfterARestart) {
    GameController& game = StartPlaying();
    Catch(game);
    EXPECT_EQ(engine::ToastOverlay::Showing(), nullptr) << "made on the UI thread, at the next frame";
    Step();
    ASSERT_NE(engine::ToastOverlay::Showing(), nullptr);
    EXPECT_EQ(engine::ToastOverlay::Showing()->text, "\u2605 First delivery");
    Catch(game);
    Step(5);
    EXPECT_EQ(log.Count("[AchievementTracker] Unlocked First delivery."), 1);
    EXPECT_EQ(engine::ToastOverlay::Waiting(), 0u) << "one toast, not one per catch";
    std::vector<engine::AchievementProgress> kept = Achievements();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, "50 parcels delivered");
    EXPECT_DOUBLE_EQ(kept[0].percent, 4.0) << "2 of 50 on its way";
    EXPECT_EQ(kept[1].id, "First delivery");
    EXPECT_TRUE(kept[1].completed());

    GameController& again = Restart();
    EXPECT_TRUE(AchievementTracker::Instance()->unlocked(Kind::FirstDelivery));
    EXPECT_EQ(AchievementTracker::Instance()->delivered(), 2);
    Click(*again.uiHolder->homeUI->playButton);
    ASSERT_GT(RunUntil([&] { return again.state == State::Playing; }), 0.0f);
    Catch(again);
    Step(5);
    EXPECT_EQ(engine::ToastOverlay::Showing(), nullptr) << "no second toast after the restart";
    EXPECT_EQ(log.Count("[AchievementTracker] Unlocked First delivery."), 1);
    EXPECT_TRUE(Achievements().back().completed());
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());

    // The game's own note spoiled: one error line, and still no second toast,
    // since the social service holds the achievement as complete.
    engine::PlayerPrefs::SetString(AchievementTracker::kUnlockedKey, "{garbage");
    Catch(again);
    Step(5);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(engine::ToastOverlay::Showing(), nullptr);
    EXPECT_TRUE(AchievementTracker::Instance()->unlocked(Kind::FirstDelivery)) << "the note is written again";
}

// A cleared level: its score goes to its leaderboard, the next level is
// reached, and the level-end achievements are judged on the level as it is.
TEST_F(ScreensTest, AClearedLevelReportsItsBestScoreAndUnlocksWhatItEarned) {
    GameController& game = StartPlaying();
    Catch(game);
    Step();
    GameController::Events::OnGameCleared.Invoke();
    ASSERT_GT(RunUntil([&] { return game.uiHolder->completeUI->visible(); }), 0.0f);
    EXPECT_EQ(AchievementTracker::BestScore(1), 100);
    EXPECT_EQ(AchievementTracker::BestScore(2), -1);
    EXPECT_EQ(LevelChoice::HighestReached(), 2);
    const AchievementTracker& tracker = *AchievementTracker::Instance();
    EXPECT_TRUE(tracker.unlocked(Kind::NoPedestrianHit)) << "no walker was knocked down";
    EXPECT_FALSE(tracker.unlocked(Kind::EveryReceiver)) << "one receiver of several";
    EXPECT_FALSE(tracker.unlocked(Kind::AllLevels));

    // Esc on the complete screen is its CONTINUE; home shows the new level's best (none yet).
    Back();
    ASSERT_GT(RunUntil([&] { return game.state == State::Home && !game.uiHolder->isBlocked(); }), 0.0f);
    EXPECT_EQ(game.playerData()->level, 2);
    EXPECT_EQ(game.uiHolder->homeUI->BestLine(), "");

    // The leaderboard lists the levels reached, a dash for those never cleared.
    Click(*game.uiHolder->homeUI->leaderboardButton);
    LeaderboardUI& board = *game.uiHolder->leaderboardUI;
    ASSERT_TRUE(board.visible());
    EXPECT_EQ(board.levelsText->text(), "LEVEL 1\nLEVEL 2\n");
    EXPECT_EQ(board.scoresText->text(), "100\n-\n");
    // Far along, the panel shows the latest ten levels reached.
    LevelChoice::Reach(25);
    board.Show();
    const std::string far = board.levelsText->text();
    EXPECT_EQ(far.rfind("LEVEL 16\n", 0), 0u) << far;
    EXPECT_EQ(std::count(far.begin(), far.end(), '\n'), 10) << far;
    EXPECT_NE(far.find("LEVEL 25\n"), std::string::npos) << far;
    EXPECT_FALSE(board.emptyText->gameObject().activeSelf());
    Back();
    EXPECT_FALSE(board.gameObject().activeSelf());

    // Back on level 1 through the arrow: its best is on the home screen.
    Click(*game.uiHolder->homeUI->previousLevelButton);
    ASSERT_GT(RunUntil([&] { return game.state == State::Home && !game.uiHolder->isBlocked(); }), 0.0f);
    EXPECT_EQ(game.uiHolder->homeUI->BestLine(), "BEST 100");
    EXPECT_EQ(game.uiHolder->homeUI->bestText->text(), "BEST 100");
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
}

TEST_F(ScreensTest, EscPausesAndResumesPlayAndHomeLeavesTheRunAtTheSameLevel) {
    GameController& game = StartPlaying();
    UIHolder& screens = *game.uiHolder;
    Step(10);
    const float x = game.vehicle->transform().position().x;
    Back();
    EXPECT_TRUE(game.isPaused());
    EXPECT_TRUE(screens.pauseUI->visible());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    Step(20);
    EXPECT_FLOAT_EQ(game.vehicle->transform().position().x, x) << "the truck stands still";
    // A press on the panel neither aims nor fires.
    Click(*screens.pauseUI->resumeButton);
    Step(5);
    EXPECT_TRUE(engine::FindObjectsOfType<Package>().empty());
    EXPECT_FALSE(game.isPaused());
    EXPECT_FALSE(screens.pauseUI->gameObject().activeSelf());
    EXPECT_EQ(game.vehicle->state, Vehicle::State::Driving);
    Step(10);
    EXPECT_GT(game.vehicle->transform().position().x, x) << "driving again";

    Back();
    ASSERT_TRUE(game.isPaused());
    Back();
    EXPECT_FALSE(game.isPaused()) << "Esc on the pause panel resumes";
    EXPECT_FALSE(screens.pauseUI->gameObject().activeSelf());

    Back();
    Click(*screens.pauseUI->homeButton);
    EXPECT_FALSE(game.isPaused());
    ASSERT_GT(RunUntil([&] { return game.state == State::Home && !screens.isBlocked(); }), 0.0f);
    EXPECT_TRUE(screens.homeUI->visible());
    EXPECT_EQ(game.playerData()->level, 1);
    EXPECT_EQ(game.score, 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
}

TEST_F(ScreensTest, EscOnTheFailScreenRetriesAtTheSameLevel) {
    GameController& game = StartPlaying();
    GameController::Events::OnDied.Invoke();
    Back();  // during the died sequence: kept for the fail screen
    EXPECT_EQ(game.state, State::Died);
    ASSERT_GT(RunUntil([&] { return game.state == State::Home && !game.uiHolder->isBlocked(); }), 0.0f);
    EXPECT_EQ(game.playerData()->level, 1);
    EXPECT_FALSE(game.uiHolder->quitUI->visible()) << "one press, one action";
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
}

// A press while a screen changes is kept until the screen is ready, never
// lost: Esc during the complete panel's fade-in continues, a tap on PLAY
// while home still takes no input starts the run, and two Esc presses in
// one transition act one after the other.
TEST_F(ScreensTest, APressDuringAFadeActsWhenTheScreenIsReady) {
    GameController& game = StartPlaying();
    UIHolder& screens = *game.uiHolder;
    GameController::Events::OnGameCleared.Invoke();
    ASSERT_GT(RunUntil([&] { return screens.completeUI->gameObject().activeSelf(); }), 0.0f);
    ASSERT_FALSE(screens.completeUI->visible()) << "still fading in";
    Back();
    ASSERT_GT(RunUntil([&] { return game.state == State::Home; }), 0.0f) << "the kept Esc continued";
    EXPECT_EQ(game.playerData()->level, 2);

    // Home is showing but still blocked: a tap on PLAY waits for it.
    ASSERT_TRUE(screens.isBlocked());
    Click(*screens.homeUI->playButton);
    EXPECT_EQ(game.state, State::Home);
    ASSERT_GT(RunUntil([&] { return game.state == State::Playing; }), 0.0f) << "the kept tap pressed PLAY";

    GameController::Events::OnDied.Invoke();
    Back();
    Back();
    ASSERT_GT(RunUntil([&] { return game.state == State::Home && !screens.isBlocked(); }), 0.0f);
    ASSERT_GT(RunUntil([&] { return screens.quitUI->visible(); }, 1.0f), 0.0f) << "the second Esc asks to quit";
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
}

// On a phone there is no back key: the pause button in play opens the same
// panel, and a press on it never aims or fires.
TEST_F(ScreensTest, ThePauseButtonPausesPlayAndNeverAims) {
    GameController& game = StartPlaying();
    UIHolder& screens = *game.uiHolder;
    ASSERT_TRUE(screens.playUI->pauseButton);
    const Framework::UI::UIButton& pause = *screens.playUI->pauseButton;
    EXPECT_TRUE(pause.gameObject().activeInHierarchy());
    const engine::Rect r = pause.GetComponent<engine::RectTransform>()->screenRect();
    const engine::Vector2 centre(r.x + r.width / 2, r.y + r.height / 2);
    engine::Input::FeedPointerDown(centre);
    Step(3);
    EXPECT_FALSE(InputManager::Instance()->isPressed()) << "no aim from the pause button";
    engine::Input::FeedPointerUp(centre);
    Step(3);
    EXPECT_TRUE(game.isPaused());
    EXPECT_TRUE(screens.pauseUI->visible());
    EXPECT_TRUE(engine::FindObjectsOfType<Package>().empty()) << "nothing fired";
    Click(*screens.pauseUI->resumeButton);
    EXPECT_FALSE(game.isPaused());

    // A press anywhere else still aims.
    engine::Input::FeedPointerDown({r.x - r.width, static_cast<float>(engine::Screen::height()) / 2});
    Step();
    EXPECT_TRUE(InputManager::Instance()->isPressed());
    engine::Input::FeedPointerUp({r.x - r.width, static_cast<float>(engine::Screen::height()) / 2});
    Step();
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
}

TEST_F(ScreensTest, EscOnHomeAsksAndYesQuitsWithTheRecordSaved) {
    GameController& game = StartMainAtHome();
    UIHolder& screens = *game.uiHolder;
    Back();
    ASSERT_TRUE(screens.quitUI->visible());
    Back();
    EXPECT_FALSE(screens.quitUI->gameObject().activeSelf()) << "Esc again is NO";
    Back();
    Click(*screens.quitUI->noButton);
    EXPECT_FALSE(screens.quitUI->gameObject().activeSelf());
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PlayerData"));

    // The achievements screen takes the back key for itself: it closes, and nothing asks to quit.
    Click(*screens.homeUI->achievementsButton);
    auto& social = dynamic_cast<engine::LocalSocialService&>(engine::Social::Service());
    ASSERT_NE(social.achievementsScreen(), nullptr);
    Back();
    Step();
    EXPECT_EQ(social.achievementsScreen(), nullptr);
    EXPECT_FALSE(screens.quitUI->gameObject().activeSelf());

    Back();
    Click(*screens.quitUI->yesButton);
    EXPECT_TRUE(engine::Application::quitRequested());
    ASSERT_TRUE(engine::PlayerPrefs::HasKey("PlayerData")) << "saved before the application ends";
    EXPECT_EQ(nlohmann::json::parse(engine::PlayerPrefs::GetString("PlayerData")).value("level", 0), 1);
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
}

// AWARDS opens the achievements in the game's look and the player's
// language: every one listed, the locked ones greyed, each with how to get
// it and its progress; never the name of the computer's user.
TEST_F(ScreensTest, TheAchievementsScreenListsEveryAchievementInThePlayersLanguage) {
    GameController& game = StartPlaying();
    for (int i = 0; i < 23; ++i) Catch(game);
    Back();
    Click(*game.uiHolder->pauseUI->homeButton);
    ASSERT_GT(RunUntil([&] { return game.state == State::Home && !game.uiHolder->isBlocked(); }), 0.0f);
    game.set_language(GameLanguage::German);
    Click(*game.uiHolder->homeUI->achievementsButton);
    Step(2);
    auto* screen = engine::FindObjectOfType<engine::SocialAchievementsScreen>();
    ASSERT_NE(screen, nullptr);
    const auto entries = screen->Entries();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(AchievementTracker::kKindCount)) << "all of them, locked too";
    EXPECT_EQ(entries[0].title, "Erste Lieferung");
    EXPECT_TRUE(entries[0].unlocked);
    EXPECT_EQ(entries[0].status, "Freigeschaltet");
    EXPECT_EQ(entries[3].howTo, "Liefere insgesamt 50 Pakete");
    EXPECT_FALSE(entries[3].unlocked);
    EXPECT_EQ(entries[3].status, "23 / 50 Pakete");
    EXPECT_EQ(entries[4].status, "0 / 30 Level");
    EXPECT_EQ(entries[2].status, "Gesperrt");
    EXPECT_EQ(screen->look.title, "ERFOLGE");
    EXPECT_EQ(screen->look.font, "Bold");
    // Drawn in the game's font; the locked rows greyed against the unlocked one.
    const auto labelOf = [&](const std::string& row) {
        return screen->transform().Find("Canvas/Panel/Row " + row + "/Title")->gameObject().GetComponent<engine::TextLabel>();
    };
    const engine::TextLabel* unlocked = labelOf(entries[0].id);
    const engine::TextLabel* locked = labelOf(entries[3].id);
    ASSERT_TRUE(unlocked && locked);
    EXPECT_EQ(unlocked->text(), "Erste Lieferung");
    ASSERT_TRUE(unlocked->font());
    EXPECT_EQ(unlocked->font()->file(), engine::Assets::DataAs<engine::FontAsset>("Fonts/Bold").file());
    EXPECT_LT(locked->color.r + locked->color.g + locked->color.b, unlocked->color.r + unlocked->color.g + unlocked->color.b);
    for (const engine::TextLabel* label : screen->labels())
        EXPECT_EQ(label->text().find("Signed in"), std::string::npos) << label->text();
    EXPECT_TRUE(screen->userName.empty()) << "the local service has no player name of its own";
    Back();
    EXPECT_EQ(engine::FindObjectOfType<engine::SocialAchievementsScreen>(), nullptr);
}

TEST_F(ScreensTest, ALevelChosenOnHomeLoadsAndOnlyReachedLevelsAreOffered) {
    LevelChoice::Reach(3);
    GameController& game = StartMainAtHome();
    HomeUI& home = *game.uiHolder->homeUI;
    EXPECT_EQ(game.playerData()->level, 1) << "the launch still starts at level 1";
    EXPECT_FALSE(home.previousLevelButton->gameObject().activeSelf());
    ASSERT_TRUE(home.nextLevelButton->gameObject().activeSelf());
    Click(*home.nextLevelButton);
    ASSERT_GT(RunUntil([&] { return game.state == State::Home && !game.uiHolder->isBlocked(); }), 0.0f);
    Click(*home.nextLevelButton);
    ASSERT_GT(RunUntil([&] { return game.state == State::Home && !game.uiHolder->isBlocked(); }), 0.0f);
    EXPECT_EQ(game.playerData()->level, 3);
    EXPECT_EQ(home.levelText->text(), "LEVEL 3");
    ASSERT_TRUE(game.currentLevel);
    EXPECT_EQ(game.currentLevel->gameObject().name(), "Level3");
    EXPECT_FALSE(home.nextLevelButton->gameObject().activeSelf()) << "level 4 is not reached yet";
    EXPECT_FALSE(LevelChoice::Choose(4));

    // Play starts the chosen level.
    Click(*home.playButton);
    ASSERT_GT(RunUntil([&] { return game.state == State::Playing; }), 0.0f);
    EXPECT_EQ(game.uiHolder->playUI->levelText->text(), "LEVEL 3");
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
}

TEST_F(ScreensTest, AStoredHighestLevelThatIsNotANumberOffersLevelOneAndSaysSo) {
    for (const char* bad : {"abc", "3x", "", "-2", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        engine::PlayerPrefs::SetString(LevelChoice::kHighestLevelKey, bad);
        const int before = log.Errors();
        EXPECT_EQ(LevelChoice::HighestReached(), 1);
        EXPECT_EQ(log.Errors(), before + 1) << "said once";
        // The home screen and the level arrows read it again and again: the
        // same text is not told twice.
        EXPECT_EQ(LevelChoice::HighestReached(), 1);
        EXPECT_EQ(log.Errors(), before + 1) << ::testing::PrintToString(log.texts());
    }
    LevelChoice::Reach(2);
    EXPECT_EQ(LevelChoice::HighestReached(), 2);
}

}  // namespace

namespace {

// Where the display and the panels land on a small phone, a tall phone and
// the reference screen: inside the screen, clear of each other, and with
// text big enough to read (at least kMinTextPixels high).
class ScreensLayoutTest : public ScreensTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    static constexpr float kMinTextPixels = 22.0f;

    static engine::Rect RectOf(const engine::Component& c) {
        return c.GetComponent<engine::RectTransform>()->screenRect();
    }
    static engine::Rect RectOf(const engine::GameObject& o) {
        return o.GetComponent<engine::RectTransform>()->screenRect();
    }
    static bool Inside(const engine::Rect& in, const engine::Rect& out) {
        return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.x + in.width <= out.x + out.width + 0.5f &&
               in.y + in.height <= out.y + out.height + 0.5f;
    }
    static bool Apart(const engine::Rect& a, const engine::Rect& b) {
        return a.x + a.width <= b.x + 0.5f || b.x + b.width <= a.x + 0.5f || a.y + a.height <= b.y + 0.5f ||
               b.y + b.height <= a.y + 0.5f;
    }
    // A toast on screen now stands clear of every button given.
    static void ExpectToastClear(const std::vector<const Framework::UI::UIButton*>& buttons) {
        const engine::ToastOverlay::Box box = engine::ToastOverlay::ShowingBox();
        ASSERT_GT(box.width, 0.0f) << "a toast shows";
        const engine::Rect toast{box.x, box.y, box.width, box.height};
        EXPECT_TRUE(Inside(toast, Screen()));
        for (const Framework::UI::UIButton* button : buttons)
            EXPECT_TRUE(Apart(toast, RectOf(*button))) << "the toast covers " << button->gameObject().name();
    }
    static engine::Rect Screen() {
        return {0.0f, 0.0f, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    }
    // Every element inside the screen and no two overlapping.
    static void ExpectLaidOut(const std::vector<std::pair<std::string, engine::Rect>>& elements) {
        for (std::size_t i = 0; i < elements.size(); ++i) {
            EXPECT_TRUE(Inside(elements[i].second, Screen())) << elements[i].first << " leaves the screen";
            for (std::size_t j = i + 1; j < elements.size(); ++j)
                EXPECT_TRUE(Apart(elements[i].second, elements[j].second))
                    << elements[i].first << " overlaps " << elements[j].first;
        }
    }
    // The size a label is drawn at, in pixels.
    static float Pixels(engine::TextLabel& label) {
        label.Rebuild();
        return label.renderedFontSize() * label.GetComponent<engine::RectTransform>()->canvasScale();
    }
    // The screen box of a label's drawn glyphs (empty when nothing draws).
    static engine::Rect InkBox(engine::TextLabel& label) {
        const engine::Texture2D* texture = label.Rebuild();
        if (!texture) return {};
        int x0 = texture->width(), y0 = texture->height(), x1 = 0, y1 = 0;
        for (int y = 0; y < texture->height(); ++y)
            for (int x = 0; x < texture->width(); ++x)
                if (texture->GetPixel(x, y).a > 0) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x + 1);
                    y1 = std::max(y1, y + 1);
                }
        if (x1 <= x0) return {};
        const engine::Rect box = RectOf(label);
        return {box.x + static_cast<float>(x0), box.y + static_cast<float>(y0), static_cast<float>(x1 - x0),
                static_cast<float>(y1 - y0)};
    }
    static engine::Rect Grown(const engine::Rect& r, float by) {
        return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
    }
    static constexpr float kMinGapPixels = 6.0f;
    static void ExpectReadable(engine::TextLabel& label) {
        EXPECT_GE(Pixels(label), kMinTextPixels) << "'" << label.text() << "' on " << label.gameObject().name();
    }
    // Every translated label of the screens and panels.
    static std::vector<engine::TextLabel*> TranslatedLabels(const UIHolder& screens) {
        std::vector<engine::TextLabel*> labels;
        const std::initializer_list<const Framework::UI::UIComponent*> shown{
            screens.homeUI.get(),  screens.settingsUI.get(), screens.leaderboardUI.get(), screens.pauseUI.get(),
            screens.quitUI.get(),  screens.playUI.get(),     screens.faiUI.get(),         screens.completeUI.get()};
        for (auto* text : engine::FindObjectsOfType<Framework::GameText::GameTextComponent>(true))
            for (const Framework::UI::UIComponent* screen : shown)
                if (text->transform().IsChildOf(screen->transform()))
                    labels.push_back(text->GetComponent<engine::TextLabel>());
        return labels;
    }
};

// Set PARCEL_SCREENS_DIR to keep what it looks like at each size
// (settings-WxH.png, play-WxH.png), drawn on an offscreen OpenGL context.
TEST_P(ScreensLayoutTest, TheDisplayAndThePanelsFitAndRead) {
    const int width = GetParam().first, height = GetParam().second;
    const char* keepDir = std::getenv("PARCEL_SCREENS_DIR");
    std::unique_ptr<OffscreenGl> gl;
    if (keepDir) {
        gl = std::make_unique<OffscreenGl>(width, height);
        if (gl->renderer) gl->renderer->Install(engine::World::Get());
    }
    const auto keep = [&](const std::string& name) {
        if (!gl || !gl->renderer) return;
        std::vector<engine::Color32> pixels;
        int w = 0, h = 0;
        ASSERT_TRUE(gl->renderer->ReadPixels(w, h, pixels));
        const std::string file = std::string(keepDir) + "/" + name + "-" + std::to_string(width) + "x" +
                                 std::to_string(height) + ".png";
        EXPECT_TRUE(engine::WriteAllBytes(file, engine::EncodePNG(w, h, pixels)));
    };
    engine::Screen::SetSize(width, height);
    LevelChoice::Reach(2);
    GameController& game = StartMainAtHome();
    UIHolder& screens = *game.uiHolder;
    HomeUI& home = *screens.homeUI;
    ExpectLaidOut({{"level strip", RectOf(*home.levelText->transform().parent())},
                   {"next level", RectOf(*home.nextLevelButton)},
                   {"play", RectOf(*home.playButton)},
                   {"settings", RectOf(*home.settingsButton)},
                   {"achievements", RectOf(*home.achievementsButton)},
                   {"best scores", RectOf(*home.leaderboardButton)}});
    // Toasts, one after another, never over a button.
    engine::ToastOverlay::Post("\u2605 Every receiver reached", engine::ToastOverlay::kShortDuration);
    engine::ToastOverlay::Post("\u2605 50 parcels delivered", engine::ToastOverlay::kShortDuration);
    Step();
    EXPECT_EQ(engine::ToastOverlay::Waiting(), 1u) << "queued behind the first";
    ExpectToastClear({home.playButton.get(), home.settingsButton.get(), home.achievementsButton.get(),
                      home.leaderboardButton.get(), home.nextLevelButton.get()});
    ASSERT_GT(RunUntil([] { return engine::ToastOverlay::Showing() == nullptr; }), 0.0f) << "the toasts end in time";

    Click(*home.settingsButton);
    SettingsUI& settings = *screens.settingsUI;
    const engine::Rect panel = RectOf(*settings.closeButton->transform().parent());
    EXPECT_TRUE(Inside(panel, Screen()));
    std::vector<std::pair<std::string, engine::Rect>> rows{{"sound", RectOf(*settings.soundButton)},
                                                           {"vibration", RectOf(*settings.vibrationButton)},
                                                           {"close", RectOf(*settings.closeButton)}};
    for (const auto& button : settings.languageButtons) rows.emplace_back(button->gameObject().name(), RectOf(*button));
    ExpectLaidOut(rows);
    for (const auto& [name, r] : rows) EXPECT_TRUE(Inside(r, panel)) << name;
    for (const auto& button : settings.languageButtons)
        ExpectReadable(*button->gameObject().transform().Find("Name")->gameObject().GetComponent<engine::TextLabel>());
    keep("settings");
    Back();

    Click(*home.playButton);
    ASSERT_GT(RunUntil([&] { return game.state == State::Playing; }), 0.0f);
    PlayUI& play = *screens.playUI;
    Catch(game);
    Step(10);
    keep("play");
    ExpectLaidOut({{"progress", RectOf(*play.progressBar)},
                   {"hearts", RectOf(*play.hearts)},
                   {"score", RectOf(*play.scoreCounter)},
                   {"pause", RectOf(*play.pauseButton)},
                   {"level strip", RectOf(*play.levelText->transform().parent())}});
    // At least 48 dp on a side, on a screen as narrow as 360 dp.
    const engine::Rect pause = RectOf(*play.pauseButton);
    EXPECT_GE(std::min(pause.width, pause.height), 48.0f * static_cast<float>(width) / 360.0f);
    EXPECT_GT(pause.y + pause.height / 2, static_cast<float>(height) * 0.85f) << "in a top corner";
    // A "+100" from high on the screen stays below the display all its life.
    float displayBottom = static_cast<float>(height);
    for (const engine::Component* part : std::initializer_list<const engine::Component*>{
             play.progressBar.get(), play.hearts.get(), play.scoreCounter.get(), play.pauseButton.get(),
             play.levelText->transform().parent()->gameObject().GetComponent<engine::RectTransform>()})
        displayBottom = std::min(displayBottom, RectOf(*part).y);
    const Goal& goal = *engine::FindObjectOfType<Goal>();
    play.catchPopups->PopAt(goal.transform().position() + engine::Vector3(0.0f, 30.0f, 0.0f), 100);
    for (float t = 0.0f; play.catchPopups->active() > 0 && t < 2.0f; t += kDt) {
        for (const auto& label : play.catchPopups->labels)
            if (label->gameObject().activeSelf()) {
                const engine::Rect r = RectOf(*label);
                EXPECT_LE(r.y + r.height, displayBottom + 0.5f) << "a popup in the display";
            }
        Step();
    }
    for (engine::TextLabel* label : {play.scoreCounter->label.get(), play.progressBar->fromText.get(),
                                     play.progressBar->toText.get(), play.hearts->hearts.front().get(),
                                     play.catchPopups->labels.front().get(), play.levelText.get()})
        ExpectReadable(*label);

    // The complete screen's toast keeps off CONTINUE.
    GameController::Events::OnGameCleared.Invoke();
    ASSERT_GT(RunUntil([&] { return screens.completeUI->visible(); }), 0.0f);
    engine::ToastOverlay::Post("\u2605 Every receiver reached", engine::ToastOverlay::kShortDuration);
    Step();
    ExpectToastClear({screens.completeUI->continueButton.get()});
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
    engine::FrameLoop::Reset();  // before the context goes
    gl.reset();
}

// Every word of every screen and panel, in each of the twelve languages,
// on the smallest phone: readable, and at the size it was authored at (a
// translation may shrink it by a tenth at most to fit its box).
TEST_F(ScreensLayoutTest, EveryLanguageReadsOnTheHomeScreenAndThePanels) {
    constexpr float kFitShare = 0.9f;
    engine::Screen::SetSize(540, 960);
    GameController& game = StartMainAtHome();
    const std::vector<engine::TextLabel*> labels = TranslatedLabels(*game.uiHolder);
    ASSERT_GE(labels.size(), 25u);
    for (int language = 0; language < Framework::GameText::kGameLanguageCount; ++language) {
        SCOPED_TRACE(Framework::GameText::GameLanguageName(static_cast<GameLanguage>(language)));
        game.set_language(static_cast<GameLanguage>(language));
        for (engine::TextLabel* label : labels) {
            ExpectReadable(*label);
            // A text that wraps breaks into even lines: a last word or two
            // alone under a full line reads as a mistake.
            const auto& lines = label->textLayout().lines;
            if (lines.size() > 1) {
                EXPECT_GE(lines.back().width, label->textLayout().width / 2)
                    << "'" << label->text() << "' on " << label->gameObject().name() << " leaves its end alone";
            }
            if (label->enableAutoSizing) {
                EXPECT_GE(label->renderedFontSize(), kFitShare * label->fontSizeMax)
                    << "'" << label->text() << "' on " << label->gameObject().name() << " shrinks to fit";
            }
        }
        // The achievements screen: each row's title, how to earn it, its
        // state or count and a count's bar, at their sizes and clear of
        // each other.
        Click(*game.uiHolder->homeUI->achievementsButton);
        Step(2);
        auto* awards = engine::FindObjectOfType<engine::SocialAchievementsScreen>();
        ASSERT_NE(awards, nullptr);
        const engine::Transform* panel = awards->transform().Find("Canvas/Panel");
        ASSERT_NE(panel, nullptr);
        int rows = 0, bars = 0;
        for (int i = 0; i < panel->childCount(); ++i) {
            const engine::Transform* row = panel->GetChild(i);
            if (row->gameObject().name().rfind("Row ", 0) != 0) continue;
            ++rows;
            std::vector<std::pair<std::string, engine::Rect>> parts;
            for (const char* part : {"Title", "How", "Status"}) {
                engine::TextLabel* label = row->Find(part)->gameObject().GetComponent<engine::TextLabel>();
                ExpectReadable(*label);
                EXPECT_GE(label->renderedFontSize(), kFitShare * label->fontSizeMax)
                    << "'" << label->text() << "' on " << row->gameObject().name() << " shrinks to fit";
                const engine::Rect ink = InkBox(*label);
                EXPECT_GT(ink.width, 0.0f) << "'" << label->text() << "' draws";
                parts.emplace_back(part + std::string(" '") + label->text() + "'", ink);
            }
            if (const engine::Transform* bar = row->Find("Bar")) {
                ++bars;
                parts.emplace_back("bar", RectOf(bar->gameObject()));
            }
            for (std::size_t a = 0; a < parts.size(); ++a)
                for (std::size_t b = a + 1; b < parts.size(); ++b)
                    EXPECT_TRUE(Apart(Grown(parts[a].second, kMinGapPixels), parts[b].second))
                        << parts[a].first << " and " << parts[b].first << " touch on " << row->gameObject().name();
        }
        EXPECT_EQ(rows, AchievementTracker::kKindCount);
        EXPECT_GE(bars, 2) << "the counted achievements show their bars";
        Back();
        Step();
    }
}


// Arabic reads right to left: the level arrows, the settings rows, the
// hearts and the score, and the best-score columns trade sides (and the
// arrows their direction); English puts them back.
TEST_F(ScreensLayoutTest, ArabicMirrorsTheLayoutsWhoseOrderCarriesMeaning) {
    engine::Screen::SetSize(540, 960);
    LevelChoice::Reach(3);
    GameController& game = StartMainAtHome();
    UIHolder& screens = *game.uiHolder;
    HomeUI& home = *screens.homeUI;
    Click(*home.nextLevelButton);  // level 2: both arrows on offer
    ASSERT_GT(RunUntil([&] { return game.state == State::Home && !screens.isBlocked(); }), 0.0f);
    SettingsUI& settings = *screens.settingsUI;
    LeaderboardUI& scores = *screens.leaderboardUI;
    PlayUI& play = *screens.playUI;
    const auto centreX = [](const engine::Component& c) {
        const engine::Rect r = RectOf(c);
        return r.x + r.width / 2;
    };
    const auto caption = [](const Framework::UI::UIButton& b) {
        return b.transform().Find("Caption")->gameObject().GetComponent<engine::TextLabel>();
    };
    // Each pair: what comes first in reading order, then what follows it.
    const auto pairs = [&] {
        std::vector<std::pair<std::string, std::pair<float, float>>> out{
            {"level arrows", {centreX(*home.previousLevelButton), centreX(*home.nextLevelButton)}},
            {"sound row", {centreX(*settings.transform().Find("Panel/Sound Label")), centreX(*settings.soundButton)}},
            {"vibration row",
             {centreX(*settings.transform().Find("Panel/Vibration Label")), centreX(*settings.vibrationButton)}},
            {"languages", {centreX(*settings.languageButtons[0]), centreX(*settings.languageButtons[1])}},
            {"hearts and score", {centreX(*play.hearts), centreX(*play.scoreCounter)}},
            {"hearts", {centreX(*play.hearts->hearts[0]), centreX(*play.hearts->hearts[1])}},
            {"best scores", {centreX(*scores.levelsText), centreX(*scores.scoresText)}},
            {"quit answers", {centreX(*screens.quitUI->yesButton), centreX(*screens.quitUI->noButton)}}};
        return out;
    };
    for (const auto& [name, x] : pairs()) EXPECT_LT(x.first, x.second) << name << " in English";
    EXPECT_EQ(caption(*home.previousLevelButton)->text(), "\u25C0");

    game.set_language(GameLanguage::Arabic);
    Step();
    for (const auto& [name, x] : pairs()) EXPECT_GT(x.first, x.second) << name << " in Arabic";
    EXPECT_EQ(caption(*home.previousLevelButton)->text(), "\u25B6") << "back points the way back";
    EXPECT_EQ(caption(*home.nextLevelButton)->text(), "\u25C0");
    EXPECT_EQ(settings.transform().Find("Panel/Sound Label")->gameObject().GetComponent<engine::TextLabel>()->alignment,
              engine::TextAlignment::Right);
    // The mirrored rows still lie inside the screen, clear of each other.
    ExpectLaidOut({{"level strip", RectOf(*home.levelText->transform().parent())},
                   {"previous level", RectOf(*home.previousLevelButton)},
                   {"next level", RectOf(*home.nextLevelButton)},
                   {"play", RectOf(*home.playButton)}});

    game.set_language(GameLanguage::English);
    Step();
    for (const auto& [name, x] : pairs()) EXPECT_LT(x.first, x.second) << name << " in English again";
    EXPECT_EQ(caption(*home.previousLevelButton)->text(), "\u25C0");
}

// Every text, in Arabic as in the other languages: no smaller than the
// smallest size the other eleven get, and at least kMinTextPixels.
TEST_F(ScreensLayoutTest, ArabicTextIsAsLargeAsTheOtherLanguages) {
    engine::Screen::SetSize(540, 960);
    GameController& game = StartMainAtHome();
    const std::vector<engine::TextLabel*> labels = TranslatedLabels(*game.uiHolder);
    std::map<const engine::TextLabel*, float> smallest;
    for (int language = 0; language < Framework::GameText::kGameLanguageCount; ++language) {
        if (static_cast<GameLanguage>(language) == GameLanguage::Arabic) continue;
        game.set_language(static_cast<GameLanguage>(language));
        for (engine::TextLabel* label : labels) {
            const float pixels = Pixels(*label);
            auto [it, fresh] = smallest.emplace(label, pixels);
            if (!fresh) it->second = std::min(it->second, pixels);
        }
    }
    game.set_language(GameLanguage::Arabic);
    for (engine::TextLabel* label : labels) {
        const float pixels = Pixels(*label);
        EXPECT_GE(pixels + 0.5f, smallest[label]) << "'" << label->text() << "' on " << label->gameObject().name();
        EXPECT_GE(pixels, kMinTextPixels) << "'" << label->text() << "' on " << label->gameObject().name();
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreensLayoutTest,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 2340}, std::pair{1080, 1920},
                                           std::pair{720, 1280}));

}  // namespace
