/*
 * Holds and releases a run around the pause panel. Pause stores the truck's state and the guide's
 * alpha before overwriting them, and Release puts them back. Resume, GoHome and Reset all go
 * through Release, which does nothing unless paused_ is set, so the stored values are used once
 * per pause.
 */
#include "Scripts/PauseUI.h"

#include "Framework/UI/UIComponentExtensions.h"
#include "Scripts/FailUI.h"
#include "Scripts/GameController.h"
#include "Scripts/UIHolder.h"

using Framework::UI::UIComponentExtensions;

void PauseUI::Describe(engine::reflect::Fields<PauseUI>& f) {
    f("resumeButton", &PauseUI::resumeButton)("homeButton", &PauseUI::homeButton);
}

void PauseUI::OnCreate() {
    if (resumeButton) resumeButton->OnButtonClicked = engine::Action(this, &PauseUI::Resume);
    if (homeButton) homeButton->OnButtonClicked = engine::Action(this, &PauseUI::GoHome);
}

// Walks from the screens to the tutorial on each call and gives null as soon as a link is absent,
// so callers test the result.
engine::CanvasGroup* PauseUI::Guide() {
    const UIHolder* screens = UIHolder::Instance();
    const PlayUI* play = screens ? screens->playUI.get() : nullptr;
    return play && play->tutorial ? play->tutorial->canvasGroup.get() : nullptr;
}

void PauseUI::Pause() {
    GameController* game = GameController::Instance();
    // A second Pause must stop here: it would store Idle and alpha 0 as the values to restore.
    if (paused_ || !game || game->state != GameController::State::Playing) return;
    paused_ = true;
    game->Pause();
    if (game->vehicle) {
        held_ = game->vehicle->state;
        game->vehicle->state = Vehicle::State::Idle;
    }
    if (engine::CanvasGroup* guide = Guide()) {
        guideAlpha_ = guide->alpha();
        guide->set_alpha(0.0f);
    }
    Show();
}

void PauseUI::Release() {
    if (!paused_) return;
    paused_ = false;
    GameController* game = GameController::Instance();
    if (!game) return;
    game->Resume();
    // The stored state returns only if the truck is still Idle; a state set during the pause is
    // kept.
    if (game->vehicle && game->vehicle->state == Vehicle::State::Idle) game->vehicle->state = held_;
    if (engine::CanvasGroup* guide = Guide()) guide->set_alpha(guideAlpha_);
}

void PauseUI::Resume() {
    Release();
    Hide();
}

void PauseUI::GoHome() {
    if (!paused_) return;
    // Has to run before the truck is set to Idle below, because Release would put the held state
    // back over it.
    Resume();
    // The truck stays put while the screen fades to the home screen.
    if (GameController* game = GameController::Instance(); game && game->vehicle)
        game->vehicle->state = Vehicle::State::Idle;
    // Raises the fail screen's event, so its listeners handle leaving from here just as they
    // handle a retry.
    Raise(FailUI::Events::OnRetryButtonClicked);
}

// The reset of a new run never leaves the game paused.
void PauseUI::Reset() { Release(); }

void PauseUI::Show() { UIComponentExtensions::DOFade(*this, 1.0f, 0.0f); }

void PauseUI::Hide() { UIComponentExtensions::DOFade(*this, 0.0f, 0.0f); }

PARCEL_REGISTER_TYPE(PauseUI)
