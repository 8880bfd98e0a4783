/*
 * Maps one press of the back key to at most one action, taking the first match in a fixed order:
 * open panels, then the pause panel, then the game's state. The fail and complete screens are left
 * by raising the same events their buttons raise, so listeners need no separate path for the key.
 */
#include "Scripts/BackKeyHandler.h"

#include "Scripts/GameController.h"
#include "Scripts/UIHolder.h"

using Framework::Components::Game::GameControllerBase;

void BackKeyHandler::OnCreate() {
    GameControllerBase::Events::OnBackkeyPressed += engine::Action(this, &BackKeyHandler::OnBackKey);
}

void BackKeyHandler::OnDestroy() {
    GameControllerBase::Events::OnBackkeyPressed -= engine::Action(this, &BackKeyHandler::OnBackKey);
}

namespace {
// A reference that is not set counts as not shown, so callers may use the screen after a true
// result.
template <class Screen>
bool Shown(const engine::Ref<Screen>& screen) {
    return screen && screen->visible();
}
}  // namespace

void BackKeyHandler::OnBackKey() {
    GameController* game = GameController::Instance();
    UIHolder* screens = UIHolder::Instance();
    if (!game || !screens) return;
    // The panels first: the back key closes what was opened last over a screen.
    if (Shown(screens->quitUI)) return screens->quitUI->Hide();
    if (Shown(screens->settingsUI)) return screens->settingsUI->Hide();
    if (Shown(screens->leaderboardUI)) return screens->leaderboardUI->Hide();
    if (screens->pauseUI && screens->pauseUI->paused()) return screens->pauseUI->Resume();
    // Tested after the panels, so the block holds back only the state actions below.
    if (screens->isBlocked()) return;
    switch (game->state) {
        case GameController::State::Playing:
            if (screens->pauseUI) screens->pauseUI->Pause();
            break;
        case GameController::State::Home:
            if (Shown(screens->homeUI) && screens->quitUI) screens->quitUI->Show();
            break;
        case GameController::State::Died:
            if (Shown(screens->faiUI)) Raise(FailUI::Events::OnRetryButtonClicked);
            break;
        case GameController::State::Cleared:
            if (Shown(screens->completeUI)) Raise(CompleteUI::Events::OnContinueButtonClicked);
            break;
        case GameController::State::None: break;
    }
}

PARCEL_REGISTER_TYPE(BackKeyHandler)
