/*
 * Swaps the live level and puts a run back to its start. The start positions of truck and camera
 * are captured once at creation and written back by Reset, so creation has to come before a reset.
 * Loading takes two steps: the old level is given up at once, and the new copy is built at the end
 * of the frame from the level number in the player record.
 */
#include "Scripts/GameController.h"

#include <stdexcept>
#include <string>

#include "Framework/Managers/PlayerData/PlayerDataManager.h"
#include "Scripts/UIHolder.h"
#include "Utils/CoroutineUtils.h"
#include "Utils/TransformUtils.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineScheduler.h"

using Framework::Managers::PlayerData::PlayerDataManager;

void GameController::Describe(engine::reflect::Fields<GameController>& f) {
    f("vehicle", &GameController::vehicle)("uiHolder", &GameController::uiHolder)(
        "gameCamera", &GameController::gameCamera)("levels", &GameController::levels)(
        "currentLevel", &GameController::currentLevel)("state", &GameController::state)(
        "score", &GameController::score);
}

Data::PlayerData* GameController::playerData() const {
    PlayerDataManager* store = PlayerDataManager::Instance();
    return store ? store->GetPlayerData<Data::PlayerData>() : nullptr;
}

void GameController::OnCreate() {
    if (!instance_) instance_ = this;
    if (vehicle)
        defaultVehiclePosition = vehicle->transform().position();
    else
        engine::Log::Error("[GameController] No vehicle on '" + gameObject().name() + "'.");
    if (gameCamera)
        defaultCameraPosition = gameCamera->transform().localPosition();
    else
        engine::Log::Error("[GameController] No game camera on '" + gameObject().name() + "'.");
    GameControllerBase::OnCreate();
}

void GameController::OnUpdate() { GameControllerBase::OnUpdate(); }

void GameController::LoadLevel() {
    if (currentLevel) engine::Destroy(&currentLevel->gameObject());
    // BuildLevel reads the record only when it runs, so a level number changed later in this frame
    // still decides which template is copied. Code after this call cannot count on currentLevel
    // being the new level yet.
    engine::StartRoutine(*this, CoroutineUtils::Then(engine::Wait::EndOfFrame(), engine::Action(this, &GameController::BuildLevel)));
}

void GameController::BuildLevel() {
    Data::PlayerData* record = playerData();
    if (!record) throw std::runtime_error("[GameController] No player record; no level loaded.");
    // Levels count from 1 and the list from 0: record level 3 takes levels[2], while level 0 gives
    // -1 and throws.
    const int index = record->level - 1;
    if (index < 0 || index >= static_cast<int>(levels.size()))
        throw std::out_of_range("[GameController] Level " + std::to_string(record->level) + " is outside the " +
                                std::to_string(levels.size()) + " levels.");
    if (!levels[static_cast<std::size_t>(index)])
        throw std::runtime_error("[GameController] Level " + std::to_string(record->level) + " has no template.");
    engine::GameObject* copy = engine::Instantiate(levels[static_cast<std::size_t>(index)]->gameObject());
    currentLevel = copy->GetComponent<Level>();
    TransformUtils::SetLocalZ(copy->transform(), 0.0f);
}

void GameController::Reset() {
    // State and score are cleared ahead of the vehicle check, so they are reset even when the
    // truck is missing.
    state = State::None;
    score = 0;
    if (!vehicle) {
        engine::Log::Error("[GameController] No vehicle on '" + gameObject().name() + "'; nothing to reset.");
        return;
    }
    vehicle->state = Vehicle::State::Idle;
    vehicle->transform().set_localPosition(defaultVehiclePosition);
    if (gameCamera) {
        // The parent is set first because the local position written next is relative to it.
        gameCamera->transform().SetParent(&vehicle->transform(), true);
        gameCamera->transform().set_localPosition(defaultCameraPosition);
    }
}

PARCEL_REGISTER_TYPE(GameController)
