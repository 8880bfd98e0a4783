#include "Scripts/ScoreCounter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Scripts/GameController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void ScoreCounter::OnCreate() {
    CatchListener::OnCreate();
    ResetTo(0);
}

void ScoreCounter::OnCatch(Goal&) { popLeft_ = kPopTime; }

void ScoreCounter::ResetTo(int value) {
    target_ = value;
    from_ = static_cast<float>(value);
    climbed_ = kCountTime;
    popLeft_ = 0.0f;
    Show(value);
    if (label) label->transform().set_localScale(engine::Vector3(1.0f));
}

void ScoreCounter::Show(int value) {
    if (value == shown_) return;
    shown_ = value;
    // Latin digits whatever the language: the score reads the same everywhere.
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", value);
    if (label) label->set_text(std::string(digits, static_cast<std::size_t>(n)));
}

void ScoreCounter::OnUpdate() {
    const float dt = engine::Time::deltaTime();
    const GameController* game = GameController::Instance();
    const int score = game ? game->score : target_;
    if (score != target_) {
        // A new score starts a new climb from what is shown now.
        from_ = static_cast<float>(shown_);
        target_ = score;
        climbed_ = 0.0f;
        sinceStep_ = kStepTime;  // the first step shows at once
    }
    if (climbed_ < kCountTime) {
        climbed_ = std::min(kCountTime, climbed_ + dt);
        sinceStep_ += dt;
        const float t = climbed_ / kCountTime;
        const float eased = 1.0f - (1.0f - t) * (1.0f - t);
        if (climbed_ >= kCountTime) {
            Show(target_);
        } else if (sinceStep_ >= kStepTime) {
            sinceStep_ = 0.0f;
            Show(static_cast<int>(std::lround(from_ + (target_ - from_) * eased)));
        }
    }
    if (popLeft_ > 0.0f && label) {
        popLeft_ = std::max(0.0f, popLeft_ - dt);
        // Up fast, back down slower: a bump that reads as a hit.
        const float t = 1.0f - popLeft_ / kPopTime;
        const float bump = t < 0.3f ? t / 0.3f : (1.0f - t) / 0.7f;
        label->transform().set_localScale(engine::Vector3(1.0f + (kPopScale - 1.0f) * bump));
    }
}

PARCEL_REGISTER_TYPE(ScoreCounter)
