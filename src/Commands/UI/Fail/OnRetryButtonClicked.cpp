/*
 * Restarts the current level from the fail screen by raising reset and then home between a fade
 * out and a fade in. The level number is left untouched.
 */
#include "Commands/UI/Fail/OnRetryButtonClicked.h"

#include "Scripts/UIHolder.h"
#include "Utils/DelayedCaller.h"

namespace Commands::UI::Fail {

void OnRetryButtonClicked::OnCreate() {
    Subscribe(FailUI::Events::OnRetryButtonClicked, engine::Action(this, &OnRetryButtonClicked::Handle));
}

void OnRetryButtonClicked::Handle() { Launch(Execute()); }

engine::Routine OnRetryButtonClicked::Execute() {
    DelayedCaller::KillEvery();
    if (uiHolder().faderUI) uiHolder().faderUI->FadeOut(0.1f);
    uiHolder().Block();
    // This wait equals the fade-out time, so the reset is raised only once the fade has had its
    // time.
    co_yield engine::Wait::Seconds(0.1f);
    Raise(GameController::Events::DoReset);
    co_yield engine::Wait::Seconds(0.1f);
    if (uiHolder().faderUI) uiHolder().faderUI->FadeIn(0.1f);
    Raise(GameController::Events::DoStartHome);
}

PARCEL_REGISTER_TYPE(OnRetryButtonClicked)

}  // namespace Commands::UI::Fail
