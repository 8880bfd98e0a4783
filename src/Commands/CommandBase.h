#pragma once

#include <stdexcept>
#include <string>

#include "Data/PlayerData.h"
#include "Framework/Components/Game/GameBehaviourBase.h"
#include "Scripts/GameController.h"
#include "engine/core/Callback.h"
#include "engine/routine/RoutineScheduler.h"

class UIHolder;

namespace Commands {

// A command's set-up is broken (no controller, no screen holder, no record):
// the step that needed it ends with one error line.
class SetupFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The base of the game loop's commands: each subscribes to one hook on
// creation and runs its sequence each time the hook is raised. The accessors
// reach the game through the live controller.
class CommandBase : public Framework::Components::Game::GameBehaviourBase {
    PARCEL_TYPE(CommandBase, ::Framework::Components::Game::GameBehaviourBase)
public:
    static void Describe(engine::reflect::Fields<CommandBase>&) {}

    UIHolder& uiHolder() const;
    Framework::Components::CameraComponents::GameCamera& gameCamera() const;
    Data::PlayerData& playerData() const;
    GameController::State state() const;
    void set_state(GameController::State value) const;

protected:
    GameController& controller() const;
    [[noreturn]] void Fault(const std::string& what) const;

    // Subscribes handler to hook for this command's life.
    void Subscribe(engine::Event<>& hook, engine::Action handler);
    // Runs a step at once; a set-up fault ends it with one error line.
    template <class F>
    void RunGuarded(F&& step) const {
        try {
            step();
        } catch (const SetupFault& fault) {
            engine::Log::Error(fault.what());
        }
    }
    // Starts a routine on this command: every raise starts a fresh one.
    void Launch(engine::Routine routine) { engine::StartRoutine(*this, std::move(routine)); }

    void OnDestroy() override;

private:
    engine::Event<>* hook_ = nullptr;
    engine::Action handler_;
};

}  // namespace Commands
