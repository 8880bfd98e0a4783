#pragma once

#include "Framework/UI/UIComponent.h"
#include "Scripts/Tutorial.h"
#include "engine/ui/TextLabel.h"

// The play screen: the level number and the tutorial hand.
class PlayUI : public Framework::UI::UIComponent {
    PARCEL_TYPE(PlayUI, ::Framework::UI::UIComponent)
public:
    engine::Ref<engine::TextLabel> levelText;
    engine::Ref<Tutorial> tutorial;

    static void Describe(engine::reflect::Fields<PlayUI>& f);

    void set_level(int level);
    void Show() override;
    void Hide() override;
};
