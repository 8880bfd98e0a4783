#include "Scripts/HomeUI.h"

#include "Framework/UI/UIComponentExtensions.h"
#include "Scripts/GameController.h"
#include "Scripts/ScreenTexts.h"

using Framework::UI::UIComponentExtensions;

void HomeUI::Describe(engine::reflect::Fields<HomeUI>& f) {
    f("levelText", &HomeUI::levelText)("playButton", &HomeUI::playButton);
}

void HomeUI::OnCreate() {
    if (playButton)
        playButton->OnButtonClicked = engine::Action(this, &HomeUI::OnPlay);
    else
        engine::Log::Error("[HomeUI] No play button on '" + gameObject().name() + "'.");
}

void HomeUI::OnPlay() { Raise(Events::OnPlayButtonClicked); }

void HomeUI::set_level(int level) { SetLabel(levelText, LevelCaption(level)); }

void HomeUI::Show() { UIComponentExtensions::DOFade(*this, 1.0f, 0.0f); }

void HomeUI::Hide() { UIComponentExtensions::DOFade(*this, 0.0f, 0.2f); }

PARCEL_REGISTER_TYPE(HomeUI)
