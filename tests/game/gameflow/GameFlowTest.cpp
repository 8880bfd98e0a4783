// The real scenes, run whole and headless over a temporary data directory:
// start-up through the loader to the home screen, the died path with its
// fail screen and retry, and the record saved as the application quits.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "../../support/GameFlowFixture.h"
#include "../../support/OffscreenGl.h"
#include "Framework/Components/Game/GameControllerBase.h"
#include "Framework/Components/Game/LoaderBase.h"
#include "Framework/Managers/PlayerData/PlayerDataManager.h"
#include "Framework/Managers/Sound/SoundManager.h"
#include "Scripts/GameController.h"
#include "Scripts/UIHolder.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/analytics/AnalyticsClient.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/ImageCodec.h"

namespace {

// Adds two probes to the fixture that the tests read game side effects through: sounds from the
// live sound sources, publisher calls from the file they were written to. Neither changes the
// game, so they can be called at any point of a run.
class GameFlowTest : public GameFlowFixture {
protected:
    // A source that still holds the clip but has stopped does not count, so the sound has to be
    // running in the very frame of the check. Null sources and sources without a clip are passed
    // over.
    static bool Playing(const std::string& clipName) {
        for (const auto& source : Framework::Managers::Sound::SoundManager::Instance()->sources())
            if (source && source->clip() && source->clip()->name() == clipName && source->isPlaying()) return true;
        return false;
    }

    // The publisher SDK's level calls written under the data directory: "call level score".
    std::vector<std::string> LevelCalls() const {
        std::vector<std::string> out;
        // If the file cannot be opened, the first getline fails and the result is empty, which
        // reads the same as a run without level calls.
        std::ifstream in(dataDir_ / engine::FileVelaClient::kRelativePath);
        for (std::string line; std::getline(in, line);) {
            // Each line has to be one complete JSON object; parse throws on anything else, a blank
            // line included, and that fails the test.
            const auto json = nlohmann::json::parse(line);
            const std::string call = json.value("call", "");
            // rfind with start position 0 can match only at the front, so this is a prefix test.
            // Both "level" and "score" must be present on such a line, since the const object
            // cannot add a missing key.
            if (call.rfind("level_", 0) == 0)
                out.push_back(call + " " + json["level"].dump() + " " + json["score"].dump());
        }
        return out;
    }
};

TEST_F(GameFlowTest, StartUpRunsFromTheLoadingSceneThroughTheLoaderToTheHomeScreen) {
    engine::SceneManager::LoadSceneNow("Loading");
    auto* loader = engine::FindObjectOfType<Framework::Components::Game::LoaderBase>();
    ASSERT_NE(loader, nullptr);
    // Copied before the run, because by the time it is compared the active scene is no longer the
    // one the loader was found in.
    const float coolingDown = loader->coolingDown;  // as the loading scene authors it
    float completeAt = -1.0f;
    const float homeAt = RunUntil(
        [&] {
            // The predicate doubles as a probe: it is polled during the run and keeps the first
            // time at which the message is in the log. The -1 start value marks "not seen yet" and
            // makes the check on the one-second wait fail if the message is missing.
            if (completeAt < 0.0f && log.Count("[Loader] Loading complete") == 1) completeAt = engine::Time::time();
            GameController* game = GameController::Instance();
            return game && game->state == State::Home;
        },
        10.0f);
    ASSERT_GT(homeAt, 0.0f);
    EXPECT_GE(completeAt, 1.0f - 1e-4f) << "the loader waits one second first";
    // Both times are taken when the predicate is polled, so each can lag its event by a frame;
    // three frames of slack cover that.
    EXPECT_NEAR(homeAt - completeAt, coolingDown, 3 * kDt) << "launched after the cooling-down time";
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Main");

    GameController& game = *GameController::Instance();
    UIHolder& screens = *game.uiHolder;
    EXPECT_TRUE(screens.isBlocked());
    Step();  // the launch ran inside the loader's tween: the home screen's fade starts with the next update
    EXPECT_TRUE(screens.homeUI->visible());
    EXPECT_EQ(screens.homeUI->levelText->text(), "LEVEL 1");
    EXPECT_EQ(game.playerData()->level, 1);
    // Measured from the arrival at home, not from the extra step above: the block has to lift half
    // a second after the launch, give or take one frame.
    const float unblockedAt = RunUntil([&] { return !screens.isBlocked(); });
    EXPECT_NEAR(unblockedAt - homeAt, 0.5f, kDt + 1e-4f);
    EXPECT_LT(screens.faderUI->alpha(), 1e-4f);
    ASSERT_TRUE(game.currentLevel);
    EXPECT_EQ(game.currentLevel->gameObject().name(), "Level1");
    using Screen = Framework::UI::UIComponent;
    // The list needs its base pointer type spelled out, as the screens are of different classes
    // and a plain braced list would not deduce one.
    for (Screen* screen : std::initializer_list<Screen*>{screens.playUI.get(), screens.faiUI.get(),
                                                         screens.completeUI.get(), screens.tintUI.get()})
        EXPECT_FALSE(screen->gameObject().activeSelf()) << screen->gameObject().name();
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
}

TEST_F(GameFlowTest, DyingWhilePlayingShowsTheFailScreenAndRetryReturnsHomeAtTheSameLevel) {
    GameController& game = StartMainAtHome();
    UIHolder& screens = *game.uiHolder;
    Click(*screens.homeUI->playButton);
    ASSERT_GT(RunUntil([&] { return game.state == State::Playing; }), 0.0f);
    EXPECT_TRUE(screens.playUI->visible());
    EXPECT_EQ(game.vehicle->state, Vehicle::State::Driving);
    Step(25);
    // A value set by hand that differs from the starting 0, so the checks below can tell the score
    // reported with the failure (100) from the score after the retry (0).
    game.score = 100;

    const float diedAt = engine::Time::time();
    GameController::Events::OnDied.Invoke();
    // Checked without a step in between: the handlers run inside Invoke, and the state has changed
    // by the time it returns.
    EXPECT_EQ(game.state, State::Died);
    const float failAt = RunUntil([&] { return screens.faiUI->visible(); });
    EXPECT_NEAR(failAt - diedAt, 1.0f, kDt + 1e-4f);
    EXPECT_TRUE(Playing("Doong"));
    EXPECT_EQ(screens.faiUI->levelText->text(), "LEVEL 1");
    EXPECT_FALSE(screens.isBlocked());

    Click(*screens.faiUI->retryButton);
    // Home alone is not enough. The state turns to Home while the screens are still blocked by the
    // fade, so both conditions are awaited before the home screen is inspected.
    ASSERT_GT(RunUntil([&] { return game.state == State::Home && !screens.isBlocked(); }), 0.0f);
    EXPECT_TRUE(screens.homeUI->visible());
    EXPECT_FALSE(screens.faiUI->gameObject().activeSelf());
    EXPECT_EQ(screens.homeUI->levelText->text(), "LEVEL 1");
    EXPECT_EQ(game.currentLevel->gameObject().name(), "Level1");
    EXPECT_EQ(game.vehicle->state, Vehicle::State::Idle);
    EXPECT_EQ(game.score, 0);
    // Comparing the whole vector fixes the order and also rules out a repeated or additional level
    // call.
    EXPECT_EQ(LevelCalls(), (std::vector<std::string>{"level_started 1 0", "level_failed 1 100"}));
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
}

TEST_F(GameFlowTest, TheRecordIsSavedWithItsLevelWhenTheApplicationQuits) {
    GameController& game = StartMainAtHome();
    UIHolder& screens = *game.uiHolder;
    Click(*screens.homeUI->playButton);
    ASSERT_GT(RunUntil([&] { return game.state == State::Playing; }), 0.0f);
    GameController::Events::OnGameCleared.Invoke();
    ASSERT_GT(RunUntil([&] { return screens.completeUI->visible(); }), 0.0f);
    Click(*screens.completeUI->continueButton);
    ASSERT_GT(RunUntil([&] { return game.state == State::Home && !screens.isBlocked(); }), 0.0f);
    EXPECT_EQ(screens.homeUI->levelText->text(), "LEVEL 2");
    EXPECT_EQ(game.currentLevel->gameObject().name(), "Level2");
    // Establishes that the key is absent up to here, so finding it afterwards can only be the work
    // of the quit.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PlayerData")) << "the game flow itself never saves";

    engine::World::Get().SendApplicationQuit();
    // Closing and opening again on the same directory makes the record prove it outlives the store
    // that wrote it.
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(dataDir_.string());
    ASSERT_TRUE(engine::PlayerPrefs::HasKey("PlayerData"));
    const auto saved = nlohmann::json::parse(engine::PlayerPrefs::GetString("PlayerData"));
    // The default of 0 turns a record without a level into a failure. Level 2 shows that the
    // progress made by the continue button is what gets saved.
    EXPECT_EQ(saved.value("level", 0), 2);
    EXPECT_EQ(LevelCalls(), (std::vector<std::string>{"level_started 1 0", "level_complete 1 0"}));
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
}

// Every authored level can be driven to its finish line: the truck's own
// trigger entry clears a run still alive and the complete screen follows.
TEST_F(GameFlowTest, EveryLevelIsClearedByDrivingIntoItsFinish) {
    GameController& game = StartMainAtHome();
    UIHolder& screens = *game.uiHolder;
    const int levels = static_cast<int>(game.levels.size());
    EXPECT_GE(levels, 30);
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE(level);
        // Asserted, not just expected: each pass relies on the continue click of the pass before
        // having moved on by exactly one level.
        ASSERT_EQ(screens.homeUI->levelText->text(), "LEVEL " + std::to_string(level));
        // Nothing is fired: hearts enough for every receiver left behind.
        game.currentLevel->hearts = 100;
        Click(*screens.homeUI->playButton);
        ASSERT_GT(RunUntil([&] { return game.state == State::Playing; }), 0.0f);
        const float drivingAt = engine::Time::time();
        // A whole drive takes far longer than a screen change, hence the explicit limit of 120
        // seconds.
        const float clearedAt = RunUntil([&] { return game.state == State::Cleared; }, 120.0f);
        ASSERT_GT(clearedAt, 0.0f) << "the truck never reached the finish";
        EXPECT_GT(clearedAt - drivingAt, 5.0f) << "the finish lies down the road";
        // The log is kept across the levels, so the count is a running total: after level 3 it
        // must be 3. A finish that triggered twice would give 4.
        EXPECT_EQ(log.Count("Vehicle"), level);
        ASSERT_GT(RunUntil([&] { return screens.completeUI->visible(); }), 0.0f);
        Click(*screens.completeUI->continueButton);
        ASSERT_GT(RunUntil([&] { return game.state == State::Home && !screens.isBlocked(); }), 0.0f);
    }
    EXPECT_EQ(game.playerData()->level, 1) << "after the last level, the first";
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
}

}  // namespace

// The four screens drawn by the real renderer on an offscreen OpenGL context,
// each checked where its main element stands. Set PARCEL_SCREENS_DIR to keep
// the pictures (home.png, play.png, fail.png, complete.png).
TEST_F(GameFlowTest, EachScreenDrawsItsPanelsOverThePlayField) {
    auto gl = std::make_unique<OffscreenGl>();
    // A machine without OpenGL skips the test instead of failing it.
    if (!gl->renderer) GTEST_SKIP() << "no OpenGL context: " << gl->error;
    engine::Renderer* renderer = gl->renderer.get();
    engine::Window* window = gl->window.get();
    const int width = window->drawableWidth(), height = window->drawableHeight();
    // The size and the renderer are both set before the main scene is started, so the screens are
    // laid out and drawn for this window from their first frame.
    engine::Screen::SetSize(width, height);
    renderer->Install(engine::World::Get());

    std::vector<engine::Color32> pixels;
    // The colour at a point given in the 1080 x 1920 layout, from the top-left.
    auto at = [&](float x, float yFromTop) {
        int w = 0, h = 0;
        EXPECT_TRUE(renderer->ReadPixels(w, h, pixels));
        const int px = static_cast<int>(x * w / 1080.0f);
        // Rows are read from the bottom up, so y is flipped. On a 540 x 960 window the point (540,
        // 330) becomes column 270 and row 960 - 1 - 165 = 794. Both coordinates must stay below
        // the layout's size: x = 1080 would land on the next row.
        const int py = h - 1 - static_cast<int>(yFromTop * h / 1920.0f);
        return pixels.at(static_cast<std::size_t>(px + py * w));
    };
    auto keep = [&](const char* name) {
        const char* dir = std::getenv("PARCEL_SCREENS_DIR");
        if (!dir) return;
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->ReadPixels(w, h, pixels));
        EXPECT_TRUE(engine::WriteAllBytes(std::string(dir) + "/" + name, engine::EncodePNG(w, h, pixels)));
    };
    // The margin of 40 asks for a clear lead over both other channels: (200, 150, 30) counts as
    // red, (200, 170, 30) does not. Any letter other than r or g selects the yellow test.
    auto dominant = [](engine::Color32 c, char channel) {
        const int r = c.r, g = c.g, b = c.b;
        if (channel == 'r') return r > g + 40 && r > b + 40;
        if (channel == 'g') return g > r + 40 && g > b + 40;
        return r > 200 && g > 150 && b < 120;  // 'y': yellow-orange
    };

    GameController& game = StartMainAtHome();
    Step(30);  // the fade from black is over
    keep("home.png");
    EXPECT_TRUE(dominant(at(540, 330), 'r')) << "the title banner, a deep orange";
    EXPECT_TRUE(dominant(at(540, 1920 - 430), 'g')) << "the play button";

    Click(*game.uiHolder->homeUI->playButton);
    ASSERT_GT(RunUntil([&] { return game.state == State::Playing; }), 0.0f);
    Step(5);
    keep("play.png");
    const engine::Color32 strip = at(380, 260);
    // The sum stays below 420, an average of 140 per channel, whatever the hue of the sky behind
    // the strip.
    EXPECT_LT(strip.r + strip.g + strip.b, 3 * 140) << "the level strip darkens the sky";

    GameController::Events::OnDied.Invoke();
    ASSERT_GT(RunUntil([&] { return game.uiHolder->faiUI->visible() && !game.uiHolder->isBlocked(); }), 0.0f);
    Step(10);
    keep("fail.png");
    EXPECT_TRUE(dominant(at(540, 960 - 180), 'r')) << "the red panel";

    // Fired straight from the fail screen, with no retry in between; the complete screen has to
    // take over from there.
    GameController::Events::OnGameCleared.Invoke();
    ASSERT_GT(RunUntil([&] { return game.uiHolder->completeUI->visible() && !game.uiHolder->isBlocked(); }), 0.0f);
    Step(40);  // popped in, ribbons falling
    keep("complete.png");
    EXPECT_TRUE(dominant(at(88, 960 - 200), 'y')) << "the panel's gold frame";
    const engine::Color32 face = at(150, 960 - 200);
    EXPECT_TRUE(face.b > face.r && face.r + face.g + face.b < 3 * 90) << "its dark face";
    // No receiver reached in this run: one star won, gold, and the other two empty slots.
    const engine::Color32 won = at(354, 750), missed = at(724, 750);
    EXPECT_TRUE(won.r > 240 && won.g > 190 && won.b < 45) << "the first star, won";
    // The limits for won and missed leave a gap, red above 240 against below 225, so one colour
    // cannot pass as both.
    EXPECT_TRUE(missed.r < 225 && missed.g < 175) << "the third star, missed";

    // The loop is reset while the renderer it has been drawing with still exists. Destroying gl
    // then ends the renderer and the window, and the raw pointers taken from it at the start are
    // no longer valid.
    engine::FrameLoop::Reset();
    gl.reset();
}
