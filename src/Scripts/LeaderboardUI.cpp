#include "Scripts/LeaderboardUI.h"

#include <algorithm>

#include "Framework/UI/UIComponentExtensions.h"
#include "Scripts/AchievementTracker.h"
#include "Scripts/GameController.h"
#include "Scripts/LevelChoice.h"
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

// The panel has room for this many rows at a readable size.
constexpr int kRows = 10;

void LeaderboardUI::Fill() {
    // The levels reached so far, the latest ones when there are more than
    // the panel holds: thirty rows of dashes would read as nothing.
    const GameController* game = GameController::Instance();
    const int count = game ? static_cast<int>(game->levels.size()) : 0;
    const int last = std::clamp(LevelChoice::HighestReached(), 1, std::max(count, 1));
    const int first = std::max(1, last - kRows + 1);
    std::string levels, scores;
    bool any = false;
    for (int level = 1; level <= count && !any; ++level) any = AchievementTracker::BestScore(level) >= 0;
    for (int level = first; level <= std::min(last, count); ++level) {
        const long long best = AchievementTracker::BestScore(level);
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
