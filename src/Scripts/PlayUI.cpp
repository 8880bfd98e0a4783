/*
 * Shows the play screen and sets its display to the start of a run. Show reads the score, hearts
 * and level count from the controller and the rules, so those must be ready before it is called.
 * set_level must also come first, because the progress bar takes its number from the stored
 * level_.
 */
#include "Scripts/PlayUI.h"

#include "Framework/UI/UIComponentExtensions.h"
#include "Scripts/GameController.h"
#include "Scripts/LevelRules.h"
#include "Scripts/ScreenTexts.h"
#include "Scripts/UIHolder.h"

using Framework::UI::UIComponentExtensions;

void PlayUI::Describe(engine::reflect::Fields<PlayUI>& f) {
    f("levelText", &PlayUI::levelText)("tutorial", &PlayUI::tutorial)("scoreCounter", &PlayUI::scoreCounter)(
        "hearts", &PlayUI::hearts)("progressBar", &PlayUI::progressBar)("catchPopups", &PlayUI::catchPopups)(
        "pauseButton", &PlayUI::pauseButton);
}

void PlayUI::OnCreate() {
    if (pauseButton) pauseButton->OnButtonClicked = engine::Action(this, &PlayUI::OnPause);
}

void PlayUI::OnPause() {
    // PauseUI::Pause does its own check that a run is being played, so a press at another moment
    // has no effect.
    if (UIHolder* screens = UIHolder::Instance(); screens && screens->pauseUI) screens->pauseUI->Pause();
}

void PlayUI::set_level(int level) {
    level_ = level;
    SetLabel(levelText, LevelCaption(level));
}

void PlayUI::ResetDisplay() {
    const GameController* game = GameController::Instance();
    if (scoreCounter) scoreCounter->ResetTo(game ? game->score : 0);
    if (hearts) {
        const LevelRules* rules = LevelRules::Instance();
        // The rules' maximum comes first, then the current level's own hearts, and 0 when neither
        // exists.
        hearts->ResetTo(rules ? rules->maxHearts() : game && game->currentLevel ? game->currentLevel->hearts : 0);
    }
    if (progressBar) progressBar->ResetTo(level_, game ? static_cast<int>(game->levels.size()) : 0);
    // Removes popups left from the previous run, which would otherwise show over the new one.
    if (catchPopups) catchPopups->Clear();
}

void PlayUI::Show() {
    UIComponentExtensions::DOFade(*this, 1.0f, 0.0f);
    ResetDisplay();
    if (tutorial) tutorial->Show();
}

void PlayUI::Hide() {
    UIComponentExtensions::DOFade(*this, 0.0f, 0.0f);
    if (tutorial) tutorial->Hide();
}

PARCEL_REGISTER_TYPE(PlayUI)
