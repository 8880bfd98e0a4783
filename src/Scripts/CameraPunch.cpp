/*
 * Pitches the camera by the kick's value, started by a catch and advanced each frame until it
 * ends.
 */
#include "Scripts/CameraPunch.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void CameraPunch::Describe(engine::reflect::Fields<CameraPunch>& f) {
    f("angle", &CameraPunch::angle)("duration", &CameraPunch::duration);
}

void CameraPunch::OnCatch(Goal&) {
    kick_.Start(angle, duration);
    Apply();
}

void CameraPunch::OnUpdate() {
    if (!kick_.active()) return;
    kick_.Advance(engine::Time::deltaTime());
    Apply();
}

void CameraPunch::Apply() {
    // Only the difference is turned: with 1.6 degrees applied and a kick now at 1.0, the camera
    // turns by -0.6. A catch during a running kick therefore does not add up.
    const float change = kick_.value() - applied_;
    if (change == 0.0f) return;
    engine::Transform& t = transform();
    t.set_localRotation(t.localRotation() * engine::Transform::EulerToQuaternion(engine::Vector3(change, 0.0f, 0.0f)));
    applied_ = kick_.value();
}

PARCEL_REGISTER_TYPE(CameraPunch)
