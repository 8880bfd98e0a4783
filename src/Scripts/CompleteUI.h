#pragma once

#include "Framework/UI/UIButton.h"
#include "Framework/UI/UIComponent.h"
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

// The complete screen: level, score, the continue button, a fanfare, a
// panel that pops in and falling ribbons. Once shown, the stars the run has
// won pop in one after the other into their slots (outlined star shapes;
// a star missed leaves its slot empty) and the score counts up from 0 to
// its value.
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
    std::vector<engine::Ref<engine::Image>> stars;      // left to right: the star won
    std::vector<engine::Ref<engine::Image>> starSlots;  // the outline each star sits in, shown always
    engine::Color starColor{1.0f, 0.84f, 0.1f, 1.0f};
    float starDelay = 0.45f;    // seconds after Show when the first star pops in
    float starInterval = 0.3f;  // between two stars
    float starPopTime = 0.3f;
    float countDelay = 0.3f;    // seconds after Show when the score starts counting
    float countTime = 0.9f;

    static void Describe(engine::reflect::Fields<CompleteUI>& f);

    void set_level(int level);
    void set_score(int score);
    // How many stars the run has won, 0 to the number of star images.
    void set_stars(int count);
    int starCount() const { return starCount_; }
    void Show() override;
    void Hide() override;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void OnContinue();
    void StartRibbons();
    // Stars and score as they stand shownFor_ seconds after Show.
    void Animate();
    void ShowCount(int value);

    int score_ = 0;
    int starCount_ = 0;
    int starsPopped_ = 0;
    int shownCount_ = -1;      // the number the score label shows
    float shownFor_ = -1.0f;   // seconds since Show; negative once everything has landed
};
