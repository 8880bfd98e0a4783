#include "Scripts/Finish.h"

#include "Scripts/GameController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

void Finish::OnTriggerEnter(engine::Collider& other) {
    engine::Log::Info(other.tag());
    if (!other.CompareTag("Vehicle")) return;
    // A truck that rolls on after the run was lost must not turn it into a win.
    const GameController* game = GameController::Instance();
    if (game && game->state == GameController::State::Died) return;
    Raise(GameController::Events::OnGameCleared);
}

PARCEL_REGISTER_TYPE(Finish)
