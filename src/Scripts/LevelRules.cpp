#include "Scripts/LevelRules.h"

#include <algorithm>
#include <string>

#include "Scripts/GameController.h"
#include "Scripts/Level.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {
// What a run has when no level is loaded yet: a level's own default.
constexpr int kHeartsWithoutLevel = 3;

Level* LoadedLevel() {
    GameController* game = GameController::Instance();
    return game ? game->currentLevel.get() : nullptr;
}
}  // namespace

int LevelRules::maxHearts() const {
    const Level* level = LoadedLevel();
    return level ? std::max(1, level->hearts) : kHeartsWithoutLevel;
}

void LevelRules::OnCreate() {
    if (!instance_) instance_ = this;
    StartRun();
}

void LevelRules::OnDestroy() {
    if (instance_.get() == this) instance_ = nullptr;
}

void LevelRules::OnUpdate() {
    if (level_ != engine::Ref<Level>(LoadedLevel())) StartRun();
}

void LevelRules::StartRun() {
    Level* level = LoadedLevel();
    if (level && level_ != engine::Ref<Level>(level) && level->hearts < 1)
        engine::Log::Warning("[LevelRules] '" + level->gameObject().name() + "' has " +
                             std::to_string(level->hearts) + " hearts; a run there has 1.");
    level_ = level;
    hearts_ = maxHearts();
}

PARCEL_REGISTER_TYPE(LevelRules)
