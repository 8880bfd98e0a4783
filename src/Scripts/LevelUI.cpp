/*
 * Writes the level caption into the label, if one is set, and fades the panel to 1 to show it or
 * to 0 to hide it.
 */
#include "Scripts/LevelUI.h"

#include "Framework/UI/UIComponentExtensions.h"
#include "Scripts/ScreenTexts.h"

using Framework::UI::UIComponentExtensions;

void LevelUI::set_level(int level) { SetLabel(text, LevelCaption(level)); }

void LevelUI::Show() { UIComponentExtensions::DOFade(*this, 1.0f, 0.0f); }

void LevelUI::Hide() { UIComponentExtensions::DOFade(*this, 0.0f, 0.0f); }

PARCEL_REGISTER_TYPE(LevelUI)
