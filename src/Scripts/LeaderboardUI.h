#pragma once

#include "Framework/UI/UIButton.h"
#include "Framework/UI/UIComponent.h"
#include "engine/ui/TextLabel.h"

// The best score of every level, as the social service keeps them on this
// device: one line per level, "LEVEL n" and the score, or a dash for a
// level never cleared. Closes with its button or the back key.
class LeaderboardUI : public Framework::UI::UIComponent {
    PARCEL_TYPE(LeaderboardUI, ::Framework::UI::UIComponent)
public:
    engine::Ref<engine::TextLabel> levelsText;  // the "LEVEL n" column
    engine::Ref<engine::TextLabel> scoresText;  // the scores column
    engine::Ref<engine::TextLabel> emptyText;   // shown when no level has a score
    engine::Ref<Framework::UI::UIButton> closeButton;

    static void Describe(engine::reflect::Fields<LeaderboardUI>& f);

    void Show() override;
    void Hide() override;

protected:
    void OnCreate() override;

private:
    void Fill();
};
