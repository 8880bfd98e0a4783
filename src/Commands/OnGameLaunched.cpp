/*
 * Puts the game into its starting state in one synchronous pass when the launch event arrives. The
 * level is set first, replacing whatever the record held, so that the reset and home handlers
 * already read level 1.
 */
#include "Commands/OnGameLaunched.h"

#include "Scripts/UIHolder.h"

namespace Commands {

void OnGameLaunched::OnCreate() {
    Subscribe(Framework::Components::Game::GameControllerBase::Events::OnGameLaunched,
              engine::Action(this, &OnGameLaunched::Execute));
}

void OnGameLaunched::Execute() {
    RunGuarded([&] {
        playerData().level = 1;
        Raise(GameController::Events::DoReset);
        Raise(GameController::Events::DoStartHome);
        if (uiHolder().faderUI) uiHolder().faderUI->FadeIn(0.0f);
    });
}

PARCEL_REGISTER_TYPE(OnGameLaunched)

}  // namespace Commands
