// The application's pause moment (a minimised window, a hidden browser tab, a
// phone's home button or a phone turned away from portrait) pauses play as
// Esc does, and nothing but RESUME goes on; away from play it changes nothing.

#include <gtest/gtest.h>

#include "../../support/GameFlowFixture.h"
#include "Scripts/GameController.h"
#include "Scripts/UIHolder.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

class BackgroundPauseTest : public GameFlowFixture {};

TEST_F(BackgroundPauseTest, GoingToTheBackgroundPausesPlayUntilResume) {
    GameController& game = StartPlaying();
    UIHolder& screens = *game.uiHolder;
    Step(10);
    const float x = game.vehicle->transform().position().x;
    engine::World::Get().SendApplicationPause(true);
    EXPECT_TRUE(game.isPaused()) << "paused within the moment itself";
    EXPECT_TRUE(screens.pauseUI->paused());
    Step();
    EXPECT_TRUE(screens.pauseUI->visible());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    engine::World::Get().SendApplicationPause(false);
    Step(10);
    EXPECT_TRUE(game.isPaused()) << "back in front, still paused";
    EXPECT_TRUE(screens.pauseUI->visible());
    engine::World::Get().SendApplicationPause(true);  // a second time changes nothing
    Step(10);
    EXPECT_TRUE(game.isPaused());
    EXPECT_FLOAT_EQ(game.vehicle->transform().position().x, x) << "the truck stands still";
    Click(*screens.pauseUI->resumeButton);
    Step(10);
    EXPECT_FALSE(game.isPaused());
    EXPECT_GT(game.vehicle->transform().position().x, x) << "driving again";
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
}

// On the home screen at launch, and on it again after leaving a run from the pause panel.
TEST_F(BackgroundPauseTest, AtHomeItChangesNothing) {
    GameController& game = StartMainAtHome();
    UIHolder& screens = *game.uiHolder;
    const auto expectUntouched = [&](const char* when) {
        SCOPED_TRACE(when);
        engine::World::Get().SendApplicationPause(true);
        Step(5);
        engine::World::Get().SendApplicationPause(false);
        Step();
        EXPECT_FALSE(game.isPaused()) << "nothing to pause on the home screen";
        EXPECT_FALSE(screens.pauseUI->paused());
        EXPECT_FALSE(screens.pauseUI->gameObject().activeSelf());
        EXPECT_FALSE(screens.quitUI->gameObject().activeSelf()) << "not the back key's quit question";
        EXPECT_EQ(game.state, GameController::State::Home);
    };
    expectUntouched("at launch");
    Click(*screens.homeUI->playButton);
    ASSERT_GT(RunUntil([&] { return game.state == GameController::State::Playing; }), 0.0f);
    Back();
    Click(*screens.pauseUI->homeButton);
    ASSERT_GT(RunUntil([&] { return game.state == GameController::State::Home && !screens.isBlocked(); }), 0.0f);
    expectUntouched("after a run");
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
}

}  // namespace
