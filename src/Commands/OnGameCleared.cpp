/*
 * Turns the cleared hook into a timed sequence: the handler launches a coroutine that reports the
 * score, switches the states and fills in the complete screen while it is still hidden. Only after
 * one second does that screen appear and input open again.
 */
#include "Commands/OnGameCleared.h"

#include "Framework/Managers/Analytics/AnalyticsManager.h"
#include "Scripts/LevelRules.h"
#include "Scripts/UIHolder.h"
#include "Utils/DelayedCaller.h"
#include "engine/core/Transform.h"

namespace Commands {

using Framework::Managers::Analytics::LevelEventType;

void OnGameCleared::OnCreate() {
    Subscribe(GameController::Events::OnGameCleared, engine::Action(this, &OnGameCleared::Handle));
}

void OnGameCleared::Handle() { Launch(Execute()); }

namespace {

// The stars of the run: its score against the level's plain points.
int StarsWon(const GameController& game) {
    // With no current level the plain points count as 0.
    const int plain = game.currentLevel ? LevelRules::PlainPoints(*game.currentLevel) : 0;
    return LevelRules::StarsFor(game.score, plain);
}

}  // namespace

engine::Routine OnGameCleared::Execute() {
    GameController& game = controller();
    const int level = playerData().level;
    if (auto* analytics = analyticsManager()) analytics->LevelEvent(LevelEventType::Complete, level, game.score);
    DelayedCaller::KillEvery();
    set_state(GameController::State::Cleared);
    if (game.vehicle) game.vehicle->state = Vehicle::State::Finish;
    // Without a parent the camera stops following whatever carried it.
    gameCamera().transform().SetParent(nullptr, true);
    UIHolder& screens = uiHolder();
    // Input stays blocked until the Unblock after the wait.
    screens.Block();
    if (!screens.playUI || !screens.tintUI || !screens.completeUI)
        Fault("The UIHolder lacks its play, tint or complete screen");
    screens.playUI->Hide();
    PlaySound("Toure");
    screens.tintUI->Blink(engine::Color(1.0f, 1.0f, 1.0f, 1.0f), 0.6f, 0.5f);
    screens.completeUI->set_level(level);
    screens.completeUI->set_score(game.score);
    screens.completeUI->set_stars(StarsWon(game));
    co_yield engine::Wait::Seconds(1.0f);
    // Fetched anew, since the scene may have changed during the wait.
    uiHolder().completeUI->Show();
    uiHolder().Unblock();
}

PARCEL_REGISTER_TYPE(OnGameCleared)

}  // namespace Commands
