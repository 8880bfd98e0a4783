#include "Scripts/LeaderboardUI.h"

#include "Framework/UI/UIComponentExtensions.h"
#include "Scripts/AchievementTracker.h"
#include "Scripts/GameController.h"
#include "Scripts/ScreenTexts.h"
#include "engine/core/GameObject.h"

using Framework::UI::UIComponentExtensions;

void LeaderboardUI::Describe(engine::reflect::Fields<LeaderboardUI>& f) {
    f("levelsText", &LeaderboardUI::levelsText)("scoresText", &LeaderboardUI::scoresText)(
        "emptyText", &LeaderboardUI::emptyText)("closeButton", &LeaderboardUI::closeButton);
}

void LeaderboardUI::OnCreate() {
    if (closeButton) closeButton->OnButtonClicked = engine::Action(this, &LeaderboardUI::Hide);
}

void LeaderboardUI::Fill() {
    const GameController* game = GameController::Instance();
    const int count = game ? static_cast<int>(game->levels.size()) : 0;
    std::string levels, scores;
    bool any = false;
    for (int level = 1; level <= count; ++level) {
        const long long best = AchievementTracker::BestScore(level);
        any = any || best >= 0;
        levels += LevelCaption(level) + "\n";
        scores += (best >= 0 ? std::to_string(best) : std::string("-")) + "\n";
    }
    SetLabel(levelsText, levels);
    SetLabel(scoresText, scores);
    if (emptyText) emptyText->gameObject().SetActive(!any);
}

void LeaderboardUI::Show() {
    Fill();
    UIComponentExtensions::DOFade(*this, 1.0f, 0.0f);
}

void LeaderboardUI::Hide() { UIComponentExtensions::DOFade(*this, 0.0f, 0.0f); }

PARCEL_REGISTER_TYPE(LeaderboardUI)
