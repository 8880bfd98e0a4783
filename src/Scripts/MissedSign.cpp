/*
 * Plays a one-time change on one receiver's arrow and mark when its miss is announced. OnMissed
 * starts the clock since_ at zero, OnUpdate advances it, and Place works out both poses from it.
 * The clock does not go back below zero, so shown() stays true and a second miss of the same goal
 * is ignored.
 */
#include "Scripts/MissedSign.h"

#include <algorithm>

#include "Scripts/Goal.h"
#include "Scripts/LevelRules.h"
#include "Scripts/PlayEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/TextureLibrary.h"
#include "engine/tween/Tweens.h"

void MissedSign::Describe(engine::reflect::Fields<MissedSign>& f) {
    f("goal", &MissedSign::goal)("mark", &MissedSign::mark)("arrowTexture", &MissedSign::arrowTexture, &engine::TextureLibrary::CheckFile)(
        "arrowGrey", &MissedSign::arrowGrey)(
        "dropHeight", &MissedSign::dropHeight)("dropTime", &MissedSign::dropTime)("markScale", &MissedSign::markScale)(
        "popTime", &MissedSign::popTime);
}

void MissedSign::OnCreate() {
    CatchListener::OnCreate();
    // The event is static and outlives this component, so OnDestroy has to remove the same
    // callback, or a later miss would call a destroyed object.
    PlayEvents::OnReceiverMissed += engine::Callback<void(Goal&)>(this, &MissedSign::OnMissed);
    if (mark) mark->gameObject().SetActive(false);
}

void MissedSign::OnDestroy() {
    PlayEvents::OnReceiverMissed -= engine::Callback<void(Goal&)>(this, &MissedSign::OnMissed);
    CatchListener::OnDestroy();
}

void MissedSign::OnMissed(Goal& missed) {
    if (&missed != goal.get() || shown()) return;
    since_ = 0.0f;
    showMark_ = LevelRules::CostsWhenPassed(missed);
    if (engine::SpriteRenderer* arrow = missed.arrow.get()) {
        // Must come before arrowFrom_ is read: a bounce still running would fight Place over the
        // arrow's position.
        engine::tween::Tweens::Kill(&arrow->transform(), false);  // it stops where it is
        arrow->color = arrowGrey;
        if (!arrowTexture.empty()) arrow->texture = arrowTexture;
        arrowFrom_ = arrow->transform().localPosition().y;
    }
    if (mark && showMark_) mark->gameObject().SetActive(true);
    // Placing at since_ = 0 gives the mark scale 0 in the same call that activates it, so it does
    // not flash at its old size.
    Place();
}

void MissedSign::OnCatch(Goal& caught) {
    if (&caught != goal.get() || !mark) return;
    mark->gameObject().SetActive(false);
    // Place now leaves the mark alone, while the arrow's drop runs on to its end.
    showMark_ = false;
}

void MissedSign::OnUpdate() {
    if (!shown()) return;
    const float step = engine::Time::deltaTime();
    // Tested before the step is added, so the frame that crosses the end still calls Place, with t
    // clamped to 1.
    if (since_ > std::max(dropTime, popTime)) return;  // everything has landed
    since_ += step;
    Place();
}

void MissedSign::Place() {
    const Goal* missed = goal.get();
    if (engine::SpriteRenderer* arrow = missed ? missed->arrow.get() : nullptr) {
        // It falls: slow at first, fast at the end.
        const float t = std::clamp(since_ / std::max(dropTime, 1e-4f), 0.0f, 1.0f);
        engine::Vector3 at = arrow->transform().localPosition();
        // Falling from 2.6 to 1.6, the arrow is at 2.35 at half time, since t * t is 0.25.
        at.y = t >= 1.0f ? dropHeight : arrowFrom_ + (dropHeight - arrowFrom_) * t * t;
        arrow->transform().set_localPosition(at);
    }
    if (mark && showMark_) {
        const float t = std::clamp(since_ / std::max(popTime, 1e-4f), 0.0f, 1.0f);
        // Fast at first, then slowing: with markScale 0.6, t = 0.5 already gives 0.45.
        mark->transform().set_localScale(engine::Vector3(markScale * (1.0f - (1.0f - t) * (1.0f - t))));
    }
}

PARCEL_REGISTER_TYPE(MissedSign)
