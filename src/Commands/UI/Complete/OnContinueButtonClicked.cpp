/*
 * Moves on to the next level after the complete screen: fade out, wait, advance the record, then
 * raise reset and home in that order.
 */
#include "Commands/UI/Complete/OnContinueButtonClicked.h"

#include "Scripts/UIHolder.h"
#include "Utils/DelayedCaller.h"

namespace Commands::UI::Complete {

void OnContinueButtonClicked::OnCreate() {
    Subscribe(CompleteUI::Events::OnContinueButtonClicked, engine::Action(this, &OnContinueButtonClicked::Handle));
}

void OnContinueButtonClicked::Handle() { Launch(Execute()); }

engine::Routine OnContinueButtonClicked::Execute() {
    DelayedCaller::KillEvery();
    UIHolder& screens = uiHolder();
    screens.Block();
    if (screens.faderUI) screens.faderUI->FadeOut(0.2f);
    // The wait outlasts the 0.2 second fade, so the level changes behind a finished fade.
    co_yield engine::Wait::Seconds(0.5f);
    Data::PlayerData& record = playerData();
    record.level += 1;
    // With five levels, 5 becomes 6, which exceeds the count and returns to 1.
    if (record.level > static_cast<int>(controller().levels.size())) record.level = 1;
    Raise(GameController::Events::DoReset);
    Raise(GameController::Events::DoStartHome);
}

PARCEL_REGISTER_TYPE(OnContinueButtonClicked)

}  // namespace Commands::UI::Complete
