#pragma once

#include "Framework/UI/UIButton.h"
#include "Framework/UI/UIComponent.h"
#include "engine/ui/TextLabel.h"

// The home screen: the level number and the play button.
class HomeUI : public Framework::UI::UIComponent {
    PARCEL_TYPE(HomeUI, ::Framework::UI::UIComponent)
public:
    struct Events {
        static inline engine::Event<> OnPlayButtonClicked;
    };

    engine::Ref<engine::TextLabel> levelText;
    engine::Ref<Framework::UI::UIButton> playButton;

    static void Describe(engine::reflect::Fields<HomeUI>& f);

    void set_level(int level);
    void Show() override;
    void Hide() override;

protected:
    void OnCreate() override;

private:
    void OnPlay();
};
