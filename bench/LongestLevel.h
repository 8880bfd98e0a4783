#pragma once
// The heaviest level to play, for the benchmarks that measure a late level:
// the one with the longest road, of those the one with the most objects.

#include <cstddef>

#include "Scripts/Finish.h"
#include "Scripts/GameController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

inline int LongestLevel() {
    const GameController& game = *GameController::Instance();
    int best = 1;
    float bestRoad = -1.0f;
    std::size_t bestObjects = 0;
    for (std::size_t i = 0; i < game.levels.size(); ++i) {
        const Level* level = game.levels[i].get();
        const Finish* finish = level ? level->gameObject().GetComponentInChildren<Finish>(true) : nullptr;
        if (!finish || !level->startPosition) continue;
        const float road = finish->transform().localPosition().x - level->startPosition->localPosition().x;
        const std::size_t objects = level->gameObject().GetComponentsInChildren<engine::Transform>(true).size();
        if (road > bestRoad || (road == bestRoad && objects > bestObjects)) {
            best = static_cast<int>(i) + 1;
            bestRoad = road;
            bestObjects = objects;
        }
    }
    return best;
}
