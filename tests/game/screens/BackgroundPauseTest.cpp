// The application's pause moment (a minimised window, a phone turned away
// from portrait in the browser) pauses play as Esc does, and nothing but
// RESUME goes on; away from play it changes nothing.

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
    engine::World::Get().SendApplicationPause(true);
    Step();
    EXPECT_TRUE(game.isPaused());
    EXPECT_TRUE(screens.pauseUI->visible());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    const float x = game.vehicle->transform().position().x;
    engine::World::Get().SendApplicationPause(false);
    engine::World::Get().SendApplicationPause(true);  // a second time changes nothing
    Step(20);
    EXPECT_TRUE(game.isPaused()) << "coming back does not resume";
    EXPECT_FLOAT_EQ(game.vehicle->transform().position().x, x) << "the truck stands still";
    Click(*screens.pauseUI->resumeButton);
    Step(10);
    EXPECT_FALSE(game.isPaused());
    EXPECT_GT(game.vehicle->transform().position().x, x) << "driving again";
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
}

TEST_F(BackgroundPauseTest, AtHomeItChangesNothing) {
    GameController& game = StartMainAtHome();
    engine::World::Get().SendApplicationPause(true);
    Step(5);
    EXPECT_FALSE(game.isPaused());
    EXPECT_FALSE(game.uiHolder->pauseUI->gameObject().activeSelf());
    EXPECT_FALSE(game.uiHolder->quitUI->gameObject().activeSelf()) << "not the back key's quit question";
    EXPECT_EQ(game.state, GameController::State::Home);
}

}  // namespace
