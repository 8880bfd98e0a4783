/*
 * Keeps the run's state and score, swaps the live level for a fresh copy of its template, and
 * returns truck and camera to the positions recorded in OnCreate. Loading takes two steps:
 * LoadLevel destroys the old copy and schedules BuildLevel, which makes the new one at the end of
 * the frame. Reset leaves the level alone and LoadLevel leaves state and score alone, so a new run
 * on a new copy takes both.
 */
#include "Scripts/GameController.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "Framework/Managers/PlayerData/PlayerDataManager.h"
#include "Scripts/Finish.h"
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
    // The first controller created takes the slot, and another one created while it is held does
    // not replace it.
    if (!instance_) instance_ = this;
    if (vehicle)
        defaultVehiclePosition = vehicle->transform().position();
    else
        engine::Log::Error("[GameController] No vehicle on '" + gameObject().name() + "'.");
    if (gameCamera)
        defaultCameraPosition = gameCamera->transform().localPosition();
    else
        engine::Log::Error("[GameController] No game camera on '" + gameObject().name() + "'.");
    CheckLevels();
    GameControllerBase::OnCreate();
}

void GameController::CheckLevels() const {
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Level* level = levels[i].get();
        // An empty entry is passed over here; BuildLevel throws if the player's record asks for
        // it.
        if (level && level->gameObject().GetComponentsInChildren<Finish>(true).empty())
            engine::Log::Error("[GameController] Level " + std::to_string(i + 1) + " ('" + level->gameObject().name() +
                               "') has no Finish: a run there could never be cleared.");
    }
}

void GameController::AddScore(int points) {
    // Added in a wider type because an int sum could overflow before it is clamped: 2147483600 +
    // 100 is held at 2147483647. The lower bound keeps a negative sum at 0.
    const long long sum = static_cast<long long>(score) + points;
    const long long capped = std::clamp<long long>(sum, 0, std::numeric_limits<int>::max());
    if (capped != sum && !scoreCapped_) {
        scoreCapped_ = true;
        engine::Log::Warning("[GameController] The score stops at " + std::to_string(capped) + "; " +
                             std::to_string(points) + " more would not fit.");
    }
    score = static_cast<int>(capped);
}

void GameController::OnUpdate() { GameControllerBase::OnUpdate(); }

void GameController::LoadLevel() {
    if (currentLevel) engine::Destroy(&currentLevel->gameObject());
    // The new copy does not exist yet when LoadLevel returns, so code that needs it has to wait
    // until BuildLevel has run.
    engine::StartRoutine(*this, CoroutineUtils::Then(engine::Wait::EndOfFrame(), engine::Action(this, &GameController::BuildLevel)));
}

void GameController::BuildLevel() {
    Data::PlayerData* record = playerData();
    if (!record) throw std::runtime_error("[GameController] No player record; no level loaded.");
    // The record counts levels from 1 and the list from 0. With five templates, level 3 takes
    // index 2, while levels 0 and 6 give -1 and 5 and throw.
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
    state = State::None;
    // State and score are cleared ahead of the vehicle check, so they start afresh even when there
    // is no truck to move.
    score = 0;
    scoreCapped_ = false;
    if (!vehicle) {
        engine::Log::Error("[GameController] No vehicle on '" + gameObject().name() + "'; nothing to reset.");
        return;
    }
    vehicle->state = Vehicle::State::Idle;
    vehicle->transform().set_localPosition(defaultVehiclePosition);
    if (gameCamera) {
        // The parent comes first because a local position is measured from it; the recorded
        // numbers would mean another place under a different parent.
        gameCamera->transform().SetParent(&vehicle->transform(), true);
        gameCamera->transform().set_localPosition(defaultCameraPosition);
    }
}

PARCEL_REGISTER_TYPE(GameController)
