#include "Scripts/Finish.h"

#include "Scripts/GameController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

void Finish::OnTriggerEnter(engine::Collider& other) {
    engine::Log::Info(other.tag());
    if (!other.CompareTag("Vehicle")) return;
    // A truck that rolls on after the run was lost must not turn it into a
    // win, nor one that drives on past a second finish line clear it twice.
    const GameController* game = GameController::Instance();
    if (game && (game->state == GameController::State::Died || game->state == GameController::State::Cleared)) return;
    Raise(GameController::Events::OnGameCleared);
}

PARCEL_REGISTER_TYPE(Finish)
