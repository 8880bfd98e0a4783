/*
 * Fills a bar by the share of the way the truck has covered from its position at the last ResetTo
 * to the finish. ResetTo must therefore run with the truck already at its start; until a reset has
 * found a truck, OnUpdate does nothing.
 */
#include "Scripts/RunProgressBar.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "Scripts/Finish.h"
#include "Scripts/GameController.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

void RunProgressBar::Describe(engine::reflect::Fields<RunProgressBar>& f) {
    f("fill", &RunProgressBar::fill)("fromText", &RunProgressBar::fromText)("toText", &RunProgressBar::toText);
}

void RunProgressBar::ResetTo(int level, int levelCount) {
    // After the last level the count goes back to 1: level 10 of 10 gives 1, level 9 gives 10.
    // With a count of 0 it is simply level + 1.
    const int next = levelCount > 0 && level >= levelCount ? 1 : level + 1;
    if (fromText) fromText->set_text(std::to_string(level));
    if (toText) toText->set_text(std::to_string(next));
    const GameController* game = GameController::Instance();
    started_ = game && game->vehicle;
    if (started_) start_ = game->vehicle->transform().position();
    SetFill(0.0f);
}

void RunProgressBar::SetFill(float progress) {
    progress_ = progress;
    if (fill) fill->anchorMax.x = progress;
}

void RunProgressBar::OnUpdate() {
    const GameController* game = GameController::Instance();
    if (!game || !game->vehicle || !started_) return;
    // A cleared run shows a full bar wherever the truck has stopped.
    if (game->state == GameController::State::Cleared) return SetFill(1.0f);
    // The finish is looked up once per level copy, not every frame.
    if (level_.get() != game->currentLevel.get()) {
        level_ = game->currentLevel;
        finish_ = engine::FindObjectOfType<Finish>();
    }
    if (!finish_) return;
    const engine::Vector3 way = finish_->transform().position() - start_;
    const float length2 = glm::dot(way, way);
    // A finish on the start point would make the division below one by zero.
    if (length2 <= 1e-6f) return;
    // Projects the truck onto the line to the finish, so sideways movement does not count. With
    // the finish 100 units ahead, a truck 25 forward and 3 aside gives 2500 / 10000 = 0.25.
    const float done = glm::dot(game->vehicle->transform().position() - start_, way) / length2;
    SetFill(std::clamp(done, 0.0f, 1.0f));
}

PARCEL_REGISTER_TYPE(RunProgressBar)
