#include "Scripts/PlayUI.h"

#include "Framework/UI/UIComponentExtensions.h"
#include "Scripts/ScreenTexts.h"

using Framework::UI::UIComponentExtensions;

void PlayUI::Describe(engine::reflect::Fields<PlayUI>& f) {
    f("levelText", &PlayUI::levelText)("tutorial", &PlayUI::tutorial);
}

void PlayUI::set_level(int level) { SetLabel(levelText, LevelCaption(level)); }

void PlayUI::Show() {
    UIComponentExtensions::DOFade(*this, 1.0f, 0.0f);
    if (tutorial) tutorial->Show();
}

void PlayUI::Hide() {
    UIComponentExtensions::DOFade(*this, 0.0f, 0.0f);
    if (tutorial) tutorial->Hide();
}

PARCEL_REGISTER_TYPE(PlayUI)
