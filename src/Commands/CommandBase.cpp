/*
 * Gives commands checked access to the live game and ties an event subscription to the command's
 * life. The accessors go through controller() on each call and throw SetupFault when a link is
 * missing, which RunGuarded turns into an error line.
 */
#include "Commands/CommandBase.h"

#include "Scripts/UIHolder.h"
#include "engine/core/GameObject.h"

namespace Commands {

void CommandBase::Fault(const std::string& what) const {
    throw SetupFault("[" + GetType().name() + "] " + what + " (on '" + gameObject().name() + "').");
}

GameController& CommandBase::controller() const {
    GameController* controller = GameController::Instance();
    if (!controller) Fault("No GameController in the scene");
    return *controller;
}

UIHolder& CommandBase::uiHolder() const {
    GameController& game = controller();
    if (!game.uiHolder) Fault("The GameController has no UIHolder");
    return *game.uiHolder;
}

Framework::Components::CameraComponents::GameCamera& CommandBase::gameCamera() const {
    GameController& game = controller();
    if (!game.gameCamera) Fault("The GameController has no game camera");
    return *game.gameCamera;
}

Data::PlayerData& CommandBase::playerData() const {
    Data::PlayerData* record = controller().playerData();
    if (!record) Fault("No PlayerData record (is the PlayerDataManager configured with PlayerData?)");
    return *record;
}

GameController::State CommandBase::state() const { return controller().state; }

void CommandBase::set_state(GameController::State value) const { controller().state = value; }

// Call this once per command, since only the latest hook and handler are remembered for OnDestroy.
void CommandBase::Subscribe(engine::Event<>& hook, engine::Action handler) {
    hook_ = &hook;
    // The copy is taken before the move below, because OnDestroy needs it to unsubscribe.
    handler_ = handler;
    hook += std::move(handler);
}

void CommandBase::OnDestroy() {
    // hook_ is null if the command never subscribed.
    if (hook_) *hook_ -= handler_;
    hook_ = nullptr;
}

PARCEL_REGISTER_TYPE(CommandBase)

}  // namespace Commands
