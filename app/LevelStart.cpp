/*
 * Waits, frame by frame, until the home screen has a level and a record, then sets the record's
 * level once and raises the reset and home events.
 */
#include "LevelStart.h"

#include "Scripts/GameController.h"
#include "engine/core/Log.h"

bool LevelStart::Step(std::string& error) {
    if (applied_) return true;
    GameController* game = GameController::Instance();
    if (!game || game->state != GameController::State::Home || !game->currentLevel) return true;
    Data::PlayerData* record = game->playerData();
    if (!record) return true;
    const int count = static_cast<int>(game->levels.size());
    if (level_ > count) {
        error = written_ + ": the game has " + std::to_string(count) + " levels";
        return false;
    }
    // Set before the comparison, so a record already at level_ counts as applied too and later
    // progress is not pulled back.
    applied_ = true;
    if (record->level == level_) return true;
    record->level = level_;
    Raise(GameController::Events::DoReset);
    Raise(GameController::Events::DoStartHome);
    engine::Log::Info("[Parcel] Starting at level " + std::to_string(level_) + ".");
    return true;
}
