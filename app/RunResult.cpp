/*
 * Measures the first attempt at a level and writes it as one line of JSON. The event handlers
 * count catches and shots while playing_ is set; Step adds up the time of play and, once play has
 * been seen and has ended in Cleared or Died, writes the file.
 */
#include "RunResult.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "Data/PlayerData.h"
#include "Scripts/GameController.h"
#include "Scripts/Goal.h"
#include "Scripts/Level.h"
#include "Scripts/LevelRules.h"
#include "Scripts/PlayEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

RunResult::RunResult(std::string path)
    : path_(std::move(path)),
      onCatch_([this](Goal&) {
          if (!playing_) return;
          ++catches_;
          lastCatch_ = seconds_;
      }),
      onShot_([this] {
          if (playing_) ++shots_;
      }) {
    PlayEvents::OnCatch += onCatch_;
    PlayEvents::OnShot += onShot_;
}

// The handlers capture this, so they must leave the events before the object is gone.
RunResult::~RunResult() {
    PlayEvents::OnCatch -= onCatch_;
    PlayEvents::OnShot -= onShot_;
}

bool RunResult::Step(std::string& error) {
    if (written_) return true;
    const GameController* game = GameController::Instance();
    if (!game) return false;
    using State = GameController::State;
    if (game->state == State::Playing) {
        playing_ = true;
        seconds_ += engine::Time::deltaTime();
        return false;
    }
    // An end state without play before it is not an attempt. In other states the clock stands
    // still and playing_ stays set.
    if (!playing_ || (game->state != State::Cleared && game->state != State::Died)) return false;
    const LevelRules* rules = LevelRules::Instance();
    int receivers = 0;
    if (const Level* level = game->currentLevel.get())
        receivers = static_cast<int>(level->gameObject().GetComponentsInChildren<Goal>().size());
    const bool cleared = game->state == State::Cleared;
    const nlohmann::ordered_json result = {
        {"level", game->playerData() ? game->playerData()->level : 0},
        {"result", cleared ? "cleared" : "lost"},
        {"hearts", rules ? rules->hearts() : 0},
        {"maxHearts", rules ? rules->maxHearts() : 0},
        {"score", game->score},
        {"seconds", seconds_},
        {"lastCatch", lastCatch_},
        {"catches", catches_},
        {"receivers", receivers},
        {"shots", shots_},
    };
    // Set before the write, so a failure is reported once and not tried again.
    written_ = true;
    std::ofstream out(path_, std::ios::trunc);
    out << result.dump() << "\n";
    out.close();
    // Tested after close, which flushes, so a failed open or write shows here.
    if (!out) {
        error = "could not write the result file " + path_;
        return true;
    }
    return true;
}
