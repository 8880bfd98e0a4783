/*
 * Shows and hides the fail screen with fades of zero length and passes a press of the retry button
 * on as an event. It restarts nothing itself; that is left to the event's listeners.
 */
#include "Scripts/FailUI.h"

#include "Framework/UI/UIComponentExtensions.h"
#include "Scripts/GameController.h"
#include "Scripts/ScreenTexts.h"

using Framework::UI::UIComponentExtensions;

void FailUI::Describe(engine::reflect::Fields<FailUI>& f) {
    f("levelText", &FailUI::levelText)("retryButton", &FailUI::retryButton);
}

void FailUI::OnCreate() {
    // Without a button the screen still works, and the error names the object to look at.
    if (retryButton)
        retryButton->OnButtonClicked = engine::Action(this, &FailUI::OnRetry);
    else
        engine::Log::Error("[FailUI] No retry button on '" + gameObject().name() + "'.");
}

void FailUI::OnRetry() { Raise(Events::OnRetryButtonClicked); }

void FailUI::set_level(int level) { SetLabel(levelText, LevelCaption(level)); }

void FailUI::Show() { UIComponentExtensions::DOFade(*this, 1.0f, 0.0f); }

void FailUI::Hide() { UIComponentExtensions::DOFade(*this, 0.0f, 0.0f); }

PARCEL_REGISTER_TYPE(FailUI)
