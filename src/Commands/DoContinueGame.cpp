/*
 * Ties an empty handler to its hook on creation, so a raise changes nothing.
 */
#include "Commands/DoContinueGame.h"

namespace Commands {

void DoContinueGame::OnCreate() {
    Subscribe(GameController::Events::DoContinueGame, engine::Action(this, &DoContinueGame::Execute));
}

void DoContinueGame::Execute() {}

PARCEL_REGISTER_TYPE(DoContinueGame)

}  // namespace Commands
