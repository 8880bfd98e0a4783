#pragma once

#include "Framework/UI/UIButton.h"
#include "Framework/UI/UIComponent.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

// The complete screen: level, score, the continue button, a fanfare, a
// panel that pops in and falling ribbons.
class CompleteUI : public Framework::UI::UIComponent {
    PARCEL_TYPE(CompleteUI, ::Framework::UI::UIComponent)
public:
    struct Events {
        static inline engine::Event<> OnContinueButtonClicked;
    };

    engine::Ref<engine::TextLabel> levelText;
    engine::Ref<engine::TextLabel> scoreText;
    engine::Ref<engine::RectTransform> holder;
    engine::Ref<Framework::UI::UIButton> continueButton;
    engine::Ref<engine::ParticleSystem> ribbonFallingEffect;

    static void Describe(engine::reflect::Fields<CompleteUI>& f);

    void set_level(int level);
    void set_score(int score);
    void Show() override;
    void Hide() override;

protected:
    void OnCreate() override;

private:
    void OnContinue();
    void StartRibbons();
};
