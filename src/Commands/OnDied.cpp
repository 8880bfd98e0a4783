/*
 * Runs the failure sequence as a routine launched whenever the died event is raised. It ends at
 * once unless the state is Playing, and it sets Died before its first wait, so a further event
 * during the sequence finds the state changed and does nothing. Effects start at once, while the
 * fail screen follows a second later.
 */
#include "Commands/OnDied.h"

#include "Framework/Managers/Analytics/AnalyticsManager.h"
#include "Scripts/UIHolder.h"
#include "Utils/DelayedCaller.h"

namespace Commands {

using Framework::Components::CameraComponents::GameCamera;
using Framework::Managers::Analytics::LevelEventType;

void OnDied::OnCreate() { Subscribe(GameController::Events::OnDied, engine::Action(this, &OnDied::Handle)); }

void OnDied::Handle() { Launch(Execute()); }

engine::Routine OnDied::Execute() {
    if (state() != GameController::State::Playing) co_return;
    GameController& game = controller();
    const int level = playerData().level;
    if (auto* analytics = analyticsManager()) analytics->LevelEvent(LevelEventType::Fail, level, game.score);
    DelayedCaller::KillEvery();
    set_state(GameController::State::Died);
    UIHolder& screens = uiHolder();
    if (!screens.playUI || !screens.tintUI || !screens.faiUI) Fault("The UIHolder lacks its play, tint or fail screen");
    screens.playUI->Hide();
    screens.Block();
    screens.tintUI->Blink(engine::Color(1.0f, 0.0f, 0.0f, 1.0f), 0.6f, 0.5f);
    gameCamera().Shake(GameCamera::ShakeType::xOnly, 0.2f, 0.5f);
    // The camera shake lasts half a second, so this pause lets it finish before the fail screen
    // appears.
    co_yield engine::Wait::Seconds(1.0f);
    PlaySound("Doong");
    // The holder is fetched anew after the wait rather than through the reference taken before it.
    uiHolder().faiUI->set_level(playerData().level);
    uiHolder().faiUI->Show();
    uiHolder().Unblock();
}

PARCEL_REGISTER_TYPE(OnDied)

}  // namespace Commands
