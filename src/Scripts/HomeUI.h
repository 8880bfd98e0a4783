#pragma once

#include "Framework/GameText/GameTextSet.h"
#include "Framework/UI/UIButton.h"
#include "Framework/UI/UIComponent.h"
#include "engine/ui/TextLabel.h"

// The home screen: the level number and the play button; the best score of
// that level; arrows to pick another level already reached; and the buttons
// that open the settings, the achievements and the best scores.
class HomeUI : public Framework::UI::UIComponent {
    PARCEL_TYPE(HomeUI, ::Framework::UI::UIComponent)
public:
    struct Events {
        static inline engine::Event<> OnPlayButtonClicked;
    };

    engine::Ref<engine::TextLabel> levelText;
    engine::Ref<Framework::UI::UIButton> playButton;
    engine::Ref<engine::TextLabel> bestText;
    engine::Ref<Framework::GameText::GameTextSet> bestWord;
    engine::Ref<Framework::UI::UIButton> previousLevelButton;
    engine::Ref<Framework::UI::UIButton> nextLevelButton;
    engine::Ref<Framework::UI::UIButton> settingsButton;
    engine::Ref<Framework::UI::UIButton> achievementsButton;
    engine::Ref<Framework::UI::UIButton> leaderboardButton;

    static void Describe(engine::reflect::Fields<HomeUI>& f);

    void set_level(int level);
    int level() const { return level_; }
    void Show() override;
    void Hide() override;

    // The best-score line as it reads now ("BEST 300"; empty without a score).
    std::string BestLine() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnPlay();
    void OnPreviousLevel();
    void OnNextLevel();
    void OnSettings();
    void OnAchievements();
    void OnLeaderboard();
    // The best score and the arrows for the level shown.
    void Refresh();

    int level_ = 1;
};
