#pragma once

#include "Framework/UI/UIComponent.h"
#include "Scripts/CatchPopups.h"
#include "Scripts/HeartsDisplay.h"
#include "Scripts/RunProgressBar.h"
#include "Scripts/ScoreCounter.h"
#include "Scripts/Tutorial.h"
#include "engine/ui/TextLabel.h"

// The play screen: the level number and the tutorial hand, and the
// heads-up display over the play field: score, hearts, the way to the
// finish and the "+100" of each catch.
class PlayUI : public Framework::UI::UIComponent {
    PARCEL_TYPE(PlayUI, ::Framework::UI::UIComponent)
public:
    engine::Ref<engine::TextLabel> levelText;
    engine::Ref<Tutorial> tutorial;
    engine::Ref<ScoreCounter> scoreCounter;
    engine::Ref<HeartsDisplay> hearts;
    engine::Ref<RunProgressBar> progressBar;
    engine::Ref<CatchPopups> catchPopups;

    static void Describe(engine::reflect::Fields<PlayUI>& f);

    void set_level(int level);
    void Show() override;
    void Hide() override;

private:
    // The display as a run starts: score 0, every heart, an empty bar.
    void ResetDisplay();
    int level_ = 1;
};
