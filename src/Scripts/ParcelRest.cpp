/*
 * Moves a parcel through its states, each handler acting in its own state and returning early in
 * the others. A solid contact takes it from Flying to Landed, OnFixedUpdate decides when it rests,
 * and OnUpdate runs the timed visuals: the drop into a receiver or the fade that ends in
 * destruction. Rest and SettleIn both go through Freeze, so physics no longer drives the parcel
 * while OnUpdate animates its transform.
 */
#include "Scripts/ParcelRest.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

void ParcelRest::OnCollisionEnter(const engine::Collision& collision) {
    // Triggers do not count as landing, and later contacts do not restart landedFor_.
    if (state_ != State::Flying || collision.collider().isTrigger()) return;
    state_ = State::Landed;
    landedFor_ = 0.0f;
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->set_drag(LANDED_DRAG);
        body->set_angularDrag(LANDED_DRAG);
    }
}

void ParcelRest::OnFixedUpdate() {
    if (state_ != State::Landed) return;
    landedFor_ += engine::Time::fixedDeltaTime();
    const auto* body = GetComponent<engine::Rigidbody>();
    // Without a body the speed counts as 0, so the parcel rests on its first fixed step after
    // landing.
    const float speed = body ? glm::length(body->velocity()) : 0.0f;
    if (speed < KNOCK_SPEED || landedFor_ >= REST_AFTER) Rest();
}

void ParcelRest::Freeze() {
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->set_velocity(engine::Vector3(0.0f));
        body->set_angularVelocity(engine::Vector3(0.0f));
        body->set_enabled(false);
    }
    for (engine::Collider* collider : gameObject().GetComponents<engine::Collider>()) collider->set_enabled(false);
}

void ParcelRest::Rest() {
    Freeze();
    state_ = State::Resting;
    restingFor_ = 0.0f;
    // The fade scales from this stored size; multiplying the current scale each frame would
    // compound the shrinking.
    scale_ = transform().localScale();
}

void ParcelRest::SettleIn(engine::Transform& frame, engine::Vector3 localSpot) {
    Freeze();
    state_ = State::Caught;
    transform().SetParent(&frame, true);
    // Read after SetParent, so that both ends of the drop are in the receiver's frame and the
    // parcel follows it while settling.
    settleFrom_ = transform().localPosition();
    settleTo_ = localSpot;
    settleFor_ = 0.0f;
}

void ParcelRest::OnUpdate() {
    const float dt = engine::Time::deltaTime();
    if (state_ == State::Caught && settleFor_ >= 0.0f) {
        settleFor_ += dt;
        const float t = std::min(1.0f, settleFor_ / SETTLE_TIME);
        // After 0.1 of the 0.2 seconds t is 0.5, and the parcel has covered a quarter of the way.
        transform().set_localPosition(settleFrom_ + (settleTo_ - settleFrom_) * (t * t));
        if (t >= 1.0f) settleFor_ = -1.0f;
        return;
    }
    if (state_ != State::Resting) return;
    restingFor_ += dt;
    const float fading = restingFor_ - FADE_AFTER;
    if (fading < 0.0f) return;
    if (fading >= FADE_TIME) {
        engine::Destroy(&gameObject());
        return;
    }
    // At 2.1 seconds of rest fading is 0.1, which leaves three quarters of the size; at 2.4 the
    // object is destroyed instead.
    transform().set_localScale(scale_ * (1.0f - fading / FADE_TIME));
}

PARCEL_REGISTER_TYPE(ParcelRest)
