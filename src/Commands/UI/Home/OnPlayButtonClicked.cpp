/*
 * Leads from the home screen into a run: it blocks the screens, hides home and raises the start
 * event half a second later, so the hiding has time to play first.
 */
#include "Commands/UI/Home/OnPlayButtonClicked.h"

#include "Scripts/UIHolder.h"
#include "Utils/DelayedCaller.h"

namespace Commands::UI::Home {

void OnPlayButtonClicked::OnCreate() {
    Subscribe(HomeUI::Events::OnPlayButtonClicked, engine::Action(this, &OnPlayButtonClicked::Handle));
}

void OnPlayButtonClicked::Handle() { Launch(Execute()); }

engine::Routine OnPlayButtonClicked::Execute() {
    DelayedCaller::KillEvery();
    UIHolder& screens = uiHolder();
    screens.Block();
    // A missing home screen is reported here, before the pointer is used.
    if (!screens.homeUI) Fault("The UIHolder has no home screen");
    screens.homeUI->Hide();
    co_yield engine::Wait::Seconds(0.5f);
    Raise(GameController::Events::DoStartGame);
}

PARCEL_REGISTER_TYPE(OnPlayButtonClicked)

}  // namespace Commands::UI::Home
