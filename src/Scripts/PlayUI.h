#pragma once

#include "Framework/UI/UIButton.h"
#include "Framework/UI/UIComponent.h"
#include "Scripts/CatchPopups.h"
#include "Scripts/HeartsDisplay.h"
#include "Scripts/RunProgressBar.h"
#include "Scripts/ScoreCounter.h"
#include "Scripts/Tutorial.h"
#include "engine/ui/TextLabel.h"

// The play screen: the level number and the tutorial hand, and the
// heads-up display over the play field: score, hearts, the way to the
// finish and the "+100" of each catch. Its pause button (a phone has no
// back key) opens the same pause panel as the back key.
class PlayUI : public Framework::UI::UIComponent {
    PARCEL_TYPE(PlayUI, ::Framework::UI::UIComponent)
public:
    engine::Ref<engine::TextLabel> levelText;
    engine::Ref<Tutorial> tutorial;
    engine::Ref<ScoreCounter> scoreCounter;
    engine::Ref<HeartsDisplay> hearts;
    engine::Ref<RunProgressBar> progressBar;
    engine::Ref<CatchPopups> catchPopups;
    engine::Ref<Framework::UI::UIButton> pauseButton;

    static void Describe(engine::reflect::Fields<PlayUI>& f);

    void set_level(int level);
    void Show() override;
    void Hide() override;

protected:
    void OnCreate() override;

private:
    void OnPause();
    // The display as a run starts: score 0, every heart, an empty bar.
    void ResetDisplay();
    int level_ = 1;
};
