/*
 * Decides afresh on each update whether the walker must wait, by comparing distances along x with
 * the time the crossing takes. The decision acts through the walker's speed, which becomes 0 or
 * goes back to speed_. That field is read from the walker only while it is not waiting; otherwise
 * the 0 set here would be taken for its own speed.
 */
#include "Scripts/KerbWait.h"

#include <cmath>

#include "Scripts/GameController.h"
#include "Scripts/ObstacleCar.h"
#include "Scripts/Pedestrian.h"
#include "Scripts/Vehicle.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

void KerbWait::Describe(engine::reflect::Fields<KerbWait>& f) { f("walker", &KerbWait::walker); }

bool KerbWait::CarComing(engine::Vector3 at, float across) {
    if (!carsFound_) {
        carsFound_ = true;
        // The cars of the level are there from its start; those along the road are the ones to wait for.
        for (ObstacleCar* car : engine::FindObjectsOfType<ObstacleCar>())
            if (car->transform().forward().x > 0.5f) cars_.emplace_back(car);
    }
    for (const engine::Ref<ObstacleCar>& ref : cars_) {
        const ObstacleCar* car = ref.get();
        if (!car) continue;
        // Positive while the car has yet to reach the crossing, as the cars kept here face toward
        // positive x.
        const float behind = at.x - car->transform().position().x;
        // A parked car holds the walker from a fixed distance; any other from as far as it drives
        // during the crossing, plus the clearance.
        const float reach = car->state == ObstacleCar::State::Idle ? CAR_WATCH : ObstacleCar::kSpeed * across + CLEARANCE;
        if (behind > -CLEARANCE && behind < reach) return true;
    }
    return false;
}

void KerbWait::OnUpdate() {
    Pedestrian* w = walker.get();
    if (!w || w->state != Pedestrian::State::Walking) return;
    if (!waiting_) speed_ = w->speed;
    const GameController* game = GameController::Instance();
    const Vehicle* truck = game ? game->vehicle.get() : nullptr;
    bool wait = false;
    if (truck && speed_ > 0.0f) {
        const engine::Vector3 at = w->transform().position();
        const bool onSidewalk = std::abs(at.z) >= KERB;
        // Negative when position and facing have opposite signs: at z = 4, facing -1, the product
        // is -4, so the walker heads for the road.
        const bool towardRoad = w->transform().forward().z * at.z < 0.0f;
        // From the truck to the crossing along the road, and the time to get across it.
        const float ahead = at.x - truck->transform().position().x;
        // From kerb to kerb is 6.6 units, which takes 4.4 seconds at a speed of 1.5.
        const float across = 2.0f * KERB / speed_;
        const bool truckNear = ahead > -CLEARANCE && ahead < Vehicle::SPEED * across + CLEARANCE;
        wait = onSidewalk && towardRoad && (truckNear || CarComing(at, across));
    }
    waiting_ = wait;
    w->speed = wait ? 0.0f : speed_;
}

PARCEL_REGISTER_TYPE(KerbWait)
