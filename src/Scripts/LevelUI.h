#pragma once

#include "Framework/UI/UIComponent.h"
#include "engine/ui/TextLabel.h"

// A panel with a level label, for games that want one outside the screens.
class LevelUI : public Framework::UI::UIComponent {
    PARCEL_TYPE(LevelUI, ::Framework::UI::UIComponent)
public:
    engine::Ref<engine::TextLabel> text;

    static void Describe(engine::reflect::Fields<LevelUI>& f) { f("text", &LevelUI::text); }

    void set_level(int level);
    void Show() override;
    void Hide() override;
};
