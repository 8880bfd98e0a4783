/*
 * Runs the start of a level as a routine: Handle launches Execute, which prepares the play screen,
 * waits, and then sets the vehicle and the game state.
 */
#include "Commands/DoStartGame.h"

#include "Framework/Managers/Analytics/AnalyticsManager.h"
#include "Scripts/UIHolder.h"
#include "Utils/DelayedCaller.h"

namespace Commands {

using Framework::Managers::Analytics::LevelEventType;

void DoStartGame::OnCreate() {
    Subscribe(GameController::Events::DoStartGame, engine::Action(this, &DoStartGame::Handle));
}

void DoStartGame::Handle() { Launch(Execute()); }

engine::Routine DoStartGame::Execute() {
    const int level = playerData().level;
    // Analytics is optional and skipped when null, while a missing screen or vehicle ends the
    // sequence.
    if (auto* analytics = analyticsManager()) analytics->LevelEvent(LevelEventType::Start, level, 0);
    DelayedCaller::KillEvery();
    UIHolder& screens = uiHolder();
    if (!screens.playUI) Fault("The UIHolder has no play screen");
    screens.playUI->set_level(level);
    screens.playUI->Show();
    screens.Unblock();
    co_yield engine::Wait::Seconds(0.5f);
    // Checked after the wait, so the vehicle present at that moment is used.
    if (!controller().vehicle) Fault("The GameController has no vehicle");
    controller().vehicle->state = Vehicle::State::Driving;
    set_state(GameController::State::Playing);
}

PARCEL_REGISTER_TYPE(DoStartGame)

}  // namespace Commands
