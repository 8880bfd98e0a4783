#include "Commands/DoReset.h"

#include "Scripts/Package.h"
#include "Scripts/UIHolder.h"
#include "Utils/CoroutineUtils.h"
#include "Utils/DelayedCaller.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineScheduler.h"

namespace Commands {

namespace {
// Rebuilds the level once the frame is over; the controller copies it at the
// end of the frame after that.
void ReloadLevel() {
    if (GameController* game = GameController::Instance()) game->LoadLevel();
}
}  // namespace

void DoReset::OnCreate() { Subscribe(GameController::Events::DoReset, engine::Action(this, &DoReset::Execute)); }

void DoReset::Execute() {
    RunGuarded([&] {
        DelayedCaller::KillEvery();
        controller().Reset();
        UIHolder& screens = uiHolder();
        screens.HideAll();
        screens.Reset();
        screens.Block();
        for (Package* package : engine::FindObjectsOfType<Package>()) engine::Destroy(&package->gameObject());
        engine::StartRoutine(*this, CoroutineUtils::Then(engine::Wait::EndOfFrame(), engine::Action(&ReloadLevel)));
    });
}

PARCEL_REGISTER_TYPE(DoReset)

}  // namespace Commands
