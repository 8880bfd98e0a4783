/*
 * Bounds the player's choice of level by the stored highest one, which Reach only ever raises, and
 * passes an accepted choice on through the player record and two controller events.
 */
#include "Scripts/LevelChoice.h"

#include <algorithm>

#include "Scripts/GameController.h"
#include "Scripts/StoredNumber.h"
#include "engine/core/Log.h"

int LevelChoice::HighestReached() {
    return static_cast<int>(StoredNumber::ReadWithin(kHighestLevelKey, 1, 1000000, 1));
}

void LevelChoice::Reach(int level) {
    if (level > HighestReached()) StoredNumber::Write(kHighestLevelKey, level);
}

bool LevelChoice::Choose(int level) {
    GameController* game = GameController::Instance();
    Data::PlayerData* record = game ? game->playerData() : nullptr;
    const int count = game ? static_cast<int>(game->levels.size()) : 0;
    // Without a controller the record is null, so the choice is refused.
    if (!record || level < 1 || level > std::min(HighestReached(), count)) {
        engine::Log::Warning("[LevelChoice] Level " + std::to_string(level) + " cannot be chosen.");
        return false;
    }
    // The record is written before the events, so their listeners already find the new level in
    // it.
    record->level = level;
    Raise(GameController::Events::DoReset);
    Raise(GameController::Events::DoStartHome);
    return true;
}
