/*
 * Drives the home screen from one number, level_: set_level stores it, and Refresh works out the
 * best-score line and the visibility of the arrows from it. The arrow handlers leave level_ alone
 * and hand the neighbouring number to LevelChoice, which decides whether it may be played. The
 * remaining buttons raise an event or open another screen. A change of language runs Refresh
 * again, so the score line is put together anew.
 */
#include "Scripts/HomeUI.h"

#include <algorithm>

#include "Framework/Components/Game/GameControllerBase.h"
#include "Framework/Managers/Social/SocialManager.h"
#include "Framework/UI/UIComponentExtensions.h"
#include "Scripts/AchievementTracker.h"
#include "Scripts/GameController.h"
#include "Scripts/LevelChoice.h"
#include "Scripts/ScreenTexts.h"
#include "Scripts/UIHolder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using Framework::Components::Game::GameControllerBase;
using Framework::UI::UIComponentExtensions;

void HomeUI::Describe(engine::reflect::Fields<HomeUI>& f) {
    f("levelText", &HomeUI::levelText)("playButton", &HomeUI::playButton)("bestText", &HomeUI::bestText)(
        "bestWord", &HomeUI::bestWord)("previousLevelButton", &HomeUI::previousLevelButton)(
        "nextLevelButton", &HomeUI::nextLevelButton)("settingsButton", &HomeUI::settingsButton)(
        "achievementsButton", &HomeUI::achievementsButton)("leaderboardButton", &HomeUI::leaderboardButton);
}

void HomeUI::OnCreate() {
    // A missing play button is logged as an error, because OnPlay is reached only through it. The
    // other buttons are optional: bind skips those that are not set.
    if (playButton)
        playButton->OnButtonClicked = engine::Action(this, &HomeUI::OnPlay);
    else
        engine::Log::Error("[HomeUI] No play button on '" + gameObject().name() + "'.");
    const auto bind = [this](const engine::Ref<Framework::UI::UIButton>& button, void (HomeUI::*handler)()) {
        if (button) button->OnButtonClicked = engine::Action(this, handler);
    };
    bind(previousLevelButton, &HomeUI::OnPreviousLevel);
    bind(nextLevelButton, &HomeUI::OnNextLevel);
    bind(settingsButton, &HomeUI::OnSettings);
    bind(achievementsButton, &HomeUI::OnAchievements);
    bind(leaderboardButton, &HomeUI::OnLeaderboard);
    // OnDestroy takes off this same pair of object and method, so the two lines must change
    // together.
    GameControllerBase::Events::OnLanguageChanged += engine::Action(this, &HomeUI::Refresh);
}

void HomeUI::OnDestroy() { GameControllerBase::Events::OnLanguageChanged -= engine::Action(this, &HomeUI::Refresh); }

void HomeUI::OnPlay() { Raise(Events::OnPlayButtonClicked); }

void HomeUI::set_level(int level) {
    level_ = level;
    SetLabel(levelText, LevelCaption(level));
    Refresh();
}

std::string HomeUI::BestLine() const {
    // A negative result means no score, so a best of 0 still makes a line: "BEST 0" when bestWord
    // is not set.
    const long long best = AchievementTracker::BestScore(level_);
    if (best < 0) return std::string();
    return (bestWord ? bestWord->Text() : std::string("BEST")) + " " + std::to_string(best);
}

void HomeUI::Refresh() {
    const std::string best = BestLine();
    SetLabel(bestText, best);
    // The strip behind the line shows only with a score on it.
    if (bestText && bestText->transform().parent()) bestText->transform().parent()->gameObject().SetActive(!best.empty());
    const GameController* game = GameController::Instance();
    const int count = game ? static_cast<int>(game->levels.size()) : 1;
    // The stored highest level can exceed the number of levels. With 12 stored and 10 levels this
    // gives 10, and the next arrow goes away at level 10. Without a controller the count is 1,
    // which hides that arrow too.
    const int highest = std::min(LevelChoice::HighestReached(), count);
    if (previousLevelButton) previousLevelButton->gameObject().SetActive(level_ > 1);
    if (nextLevelButton) nextLevelButton->gameObject().SetActive(level_ < highest);
}

// No range check is needed here: at level 1 this asks for 0, which Choose refuses.
void HomeUI::OnPreviousLevel() { LevelChoice::Choose(level_ - 1); }

void HomeUI::OnNextLevel() { LevelChoice::Choose(level_ + 1); }

void HomeUI::OnSettings() {
    if (UIHolder* screens = UIHolder::Instance(); screens && screens->settingsUI) screens->settingsUI->Show();
}

void HomeUI::OnAchievements() {
    auto* social = Framework::Managers::Social::SocialManager::Instance();
    if (!social) return;
    // The screen lists them all, in the player's language as it is now.
    if (const AchievementTracker* tracker = AchievementTracker::Instance()) tracker->DescribeAchievements();
    social->ShowAchievements();
}

void HomeUI::OnLeaderboard() {
    if (UIHolder* screens = UIHolder::Instance(); screens && screens->leaderboardUI) screens->leaderboardUI->Show();
}

void HomeUI::Show() {
    // The score and the highest level may have changed since set_level last ran, so they are read
    // again before the screen appears.
    Refresh();
    UIComponentExtensions::DOFade(*this, 1.0f, 0.0f);
}

void HomeUI::Hide() { UIComponentExtensions::DOFade(*this, 0.0f, 0.2f); }

PARCEL_REGISTER_TYPE(HomeUI)
