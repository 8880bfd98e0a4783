/*
 * Turns each back-key press into one action on the open panel or, with none open, on the screen
 * that fits the game's state. A press acts at once if none is waiting and Act takes it; otherwise
 * it is counted, and OnUpdate tries again each frame. Act's result decides: true spends the press,
 * false keeps it.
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
// Visible means an alpha above 0.99, so a screen halfway through its fade does not count yet.
template <class Screen>
bool Shown(const engine::Ref<Screen>& screen) {
    return screen && screen->visible();
}
}  // namespace

void BackKeyHandler::OnBackKey() {
    // Behind a press already waiting, a new one waits its turn.
    if (pending_ == 0 && Act()) return;
    ++pending_;
}

void BackKeyHandler::OnUpdate() {
    if (pending_ > 0 && Act()) --pending_;
}

bool BackKeyHandler::Act() {
    GameController* game = GameController::Instance();
    UIHolder* screens = UIHolder::Instance();
    if (!game || !screens) return true;  // no game to act on: nothing will ever take it
    // The panels first: the back key closes what was opened last over a screen.
    if (Shown(screens->quitUI)) return screens->quitUI->Hide(), true;
    if (Shown(screens->settingsUI)) return screens->settingsUI->Hide(), true;
    if (Shown(screens->leaderboardUI)) return screens->leaderboardUI->Hide(), true;
    if (screens->pauseUI && screens->pauseUI->paused()) return screens->pauseUI->Resume(), true;
    // Tested after the panels, so an open panel closes even while input is blocked; the actions
    // below wait.
    if (screens->isBlocked()) return false;
    switch (game->state) {
        case GameController::State::Playing:
            if (!screens->pauseUI) return true;
            screens->pauseUI->Pause();
            return true;
        case GameController::State::Home:
            if (!Shown(screens->homeUI)) return false;
            // Without a quit panel the press is still spent, or it would wait here and hold up
            // later ones.
            if (screens->quitUI) screens->quitUI->Show();
            return true;
        case GameController::State::Died:
            if (!Shown(screens->faiUI)) return false;
            Raise(FailUI::Events::OnRetryButtonClicked);
            return true;
        case GameController::State::Cleared:
            if (!Shown(screens->completeUI)) return false;
            Raise(CompleteUI::Events::OnContinueButtonClicked);
            return true;
        // The press stays counted until the game enters another state.
        case GameController::State::None: return false;
    }
    return true;
}

void BackKeyHandler::OnApplicationPause(bool paused) {
    UIHolder* screens = UIHolder::Instance();
    if (paused && screens && screens->pauseUI) screens->pauseUI->Pause();  // only in play, once
}

PARCEL_REGISTER_TYPE(BackKeyHandler)
