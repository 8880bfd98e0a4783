/*
 * Checks the distance to the truck each frame while idle, then drives the car forward; nothing
 * here returns it to idle.
 */
#include "Scripts/ObstacleCar.h"

#include "Scripts/GameController.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void ObstacleCar::OnUpdate() {
    if (state == State::Idle) {
        GameController* controller = GameController::Instance();
        if (controller && controller->vehicle &&
            glm::distance(controller->vehicle->transform().position(), transform().position()) < kStartDistance)
            state = State::Driving;
    } else {
        // Scaled by frame time: a frame of 0.02 s moves the car 7.5 * 0.02 = 0.15 units.
        transform().Translate(engine::Vector3(0.0f, 0.0f, kSpeed * engine::Time::deltaTime()), engine::Space::Self);
    }
}

PARCEL_REGISTER_TYPE(ObstacleCar)
