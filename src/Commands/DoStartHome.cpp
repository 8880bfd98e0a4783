/*
 * Enters the home state and shows the home screen in one guarded step, leaving the unblocking to a
 * delayed call.
 */
#include "Commands/DoStartHome.h"

#include "Scripts/UIHolder.h"
#include "Utils/DelayedCaller.h"

namespace Commands {

namespace {
// Looks the holder up when the delay ends, so nothing happens if it has gone by then.
void UnblockScreens() {
    if (UIHolder* screens = UIHolder::Instance()) screens->Unblock();
}
}  // namespace

void DoStartHome::OnCreate() {
    Subscribe(GameController::Events::DoStartHome, engine::Action(this, &DoStartHome::Execute));
}

void DoStartHome::Execute() {
    RunGuarded([&] {
        DelayedCaller::KillEvery();
        set_state(GameController::State::Home);
        UIHolder& screens = uiHolder();
        // The fader is optional, but the home screen is required.
        if (screens.faderUI) screens.faderUI->FadeIn(0.2f);
        if (!screens.homeUI) Fault("The UIHolder has no home screen");
        screens.homeUI->set_level(playerData().level);
        screens.homeUI->Show();
        DelayedCaller::DelayedCall(0.5f, engine::Action(&UnblockScreens), false, false, false);
    });
}

PARCEL_REGISTER_TYPE(DoStartHome)

}  // namespace Commands
