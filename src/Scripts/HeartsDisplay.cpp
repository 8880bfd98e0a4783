/*
 * Shows the run's hearts and animates the lost ones. The heart-lost event only starts a heart's
 * timer in losing_; OnUpdate then advances each running timer and repaints its heart until
 * kLossTime is reached. hearts, losing_ and rest_ share one index and the last two are sized at
 * creation, so hearts must not grow afterwards.
 */
#include "Scripts/HeartsDisplay.h"

#include <algorithm>
#include <cmath>

#include "Scripts/PlayEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void HeartsDisplay::Describe(engine::reflect::Fields<HeartsDisplay>& f) {
    f("hearts", &HeartsDisplay::hearts)("fullColor", &HeartsDisplay::fullColor)("lostColor", &HeartsDisplay::lostColor);
}

void HeartsDisplay::OnCreate() {
    PlayEvents::OnHeartLost += engine::Callback<void(int)>(this, &HeartsDisplay::OnHeartLost);
    losing_.assign(hearts.size(), -1.0f);
    rest_.clear();
    // The resting positions are recorded before ResetTo, because Paint reads them. A null heart
    // gets a zero entry to keep the indices aligned.
    for (const auto& heart : hearts) rest_.push_back(heart ? heart->transform().localPosition() : engine::Vector3(0.0f));
    ResetTo(static_cast<int>(hearts.size()));
}

void HeartsDisplay::OnDestroy() {
    PlayEvents::OnHeartLost -= engine::Callback<void(int)>(this, &HeartsDisplay::OnHeartLost);
}

void HeartsDisplay::ResetTo(int count) {
    max_ = std::clamp(count, 0, static_cast<int>(hearts.size()));
    left_ = max_;
    for (int i = 0; i < static_cast<int>(hearts.size()); ++i) {
        losing_[i] = -1.0f;
        if (!hearts[i]) continue;
        hearts[i]->gameObject().SetActive(i < max_);
        Paint(i, 0.0f);
    }
}

void HeartsDisplay::OnHeartLost(int heartsLeft) {
    // With 3 hearts left and a report of 1, hearts 1 and 2 start their loss. A repeated or higher
    // count starts nothing, since left_ only goes down until the next ResetTo.
    const int left = std::clamp(heartsLeft, 0, max_);
    // Every heart from the new count up to the old one goes (usually one).
    for (int i = left; i < left_; ++i) losing_[i] = 0.0f;
    left_ = std::min(left_, left);
}

// lossProgress: 0 is a full heart, 1 a lost one.
void HeartsDisplay::Paint(int index, float lossProgress) {
    engine::TextLabel* heart = hearts[index].get();
    if (!heart) return;
    const float t = std::clamp(lossProgress, 0.0f, 1.0f);
    const auto mix = [t](float a, float b) { return a + (b - a) * t; };
    heart->color = engine::Color(mix(fullColor.r, lostColor.r), mix(fullColor.g, lostColor.g),
                                 mix(fullColor.b, lostColor.b), mix(1.0f, kLostAlpha));
    // A shake that dies out, and a swell at the start of it.
    const float shake = t > 0.0f && t < 1.0f ? std::sin(t * 40.0f) * 18.0f * (1.0f - t) : 0.0f;
    // The offset is added to the resting position, not the current one, so shakes do not pile up.
    heart->transform().set_localPosition(rest_[index] + engine::Vector3(shake, 0.0f, 0.0f));
    // Halfway through, at t = 0.5, the sine is 1 and the heart stands at 1.3 times its size.
    const float swell = t > 0.0f && t < 1.0f ? 0.3f * std::sin(t * 3.14159265f) : 0.0f;
    heart->transform().set_localScale(engine::Vector3(1.0f + swell));
}

void HeartsDisplay::OnUpdate() {
    const float dt = engine::Time::deltaTime();
    for (int i = 0; i < static_cast<int>(losing_.size()); ++i) {
        if (losing_[i] < 0.0f) {
            continue;
        }
        // Capping the time makes the last step paint a progress of exactly 1: 0.59 + 0.03 becomes
        // 0.6, and the timer is then switched off.
        losing_[i] = std::min(kLossTime, losing_[i] + dt);
        Paint(i, i < left_ ? 0.0f : losing_[i] / kLossTime);
        if (losing_[i] >= kLossTime) losing_[i] = -1.0f;
    }
}

PARCEL_REGISTER_TYPE(HeartsDisplay)
