/*
 * Switches a receiver's collider, arrow and ring off while its car blocks it, and back on once.
 * OnCreate sets the first state, then OnUpdate polls the car until it has left Idle and is far
 * enough away, after which covered_ stays false.
 */
#include "Scripts/Cover.h"

#include <glm/geometric.hpp>

#include "Scripts/Goal.h"
#include "Scripts/ObstacleCar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

void Cover::Describe(engine::reflect::Fields<Cover>& f) { f("goal", &Cover::goal)("car", &Cover::car); }

void Cover::OnCreate() {
    if (!goal) {
        engine::Log::Error("[Cover] No receiver on '" + gameObject().name() + "'.");
        return;
    }
    // Without a car nothing hides the receiver.
    if (!car) engine::Log::Error("[Cover] '" + gameObject().name() + "' names no car; its receiver is open.");
    covered_ = car.get() != nullptr;
    Show(!covered_);
}

void Cover::OnUpdate() {
    if (!covered_ || !goal) return;
    const ObstacleCar* c = car.get();
    if (c) {
        // Height is ignored: offsets of 3 and 4 along x and z make 5, which is past CLEAR.
        const engine::Vector3 a = c->transform().position(), b = goal->transform().position();
        if (c->state == ObstacleCar::State::Idle || glm::length(engine::Vector2(a.x - b.x, a.z - b.z)) < CLEAR)
            return;
    }
    covered_ = false;
    Show(true);
}

void Cover::Show(bool open) {
    // A catch has already switched these parts off, and opening now would bring them back.
    if (goal->reached()) return;
    if (goal->boxCollider) goal->boxCollider->set_enabled(open);
    if (goal->arrow) goal->arrow->gameObject().SetActive(open);
    if (goal->ring) goal->ring->gameObject().SetActive(open);
}

PARCEL_REGISTER_TYPE(Cover)
