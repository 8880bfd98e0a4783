/*
 * Moves the barrel by the kick's value along local x, started by the shot event and advanced each
 * frame while the kick is active.
 */
#include "Scripts/CannonRecoil.h"

#include "Scripts/PlayEvents.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void CannonRecoil::Describe(engine::reflect::Fields<CannonRecoil>& f) {
    f("barrel", &CannonRecoil::barrel)("distance", &CannonRecoil::distance)("duration", &CannonRecoil::duration);
}

void CannonRecoil::OnCreate() {
    // Taken once, before any shot can move the barrel.
    if (barrel) rest_ = barrel->localPosition();
    PlayEvents::OnShot += engine::Action(this, &CannonRecoil::OnShot);
}

void CannonRecoil::OnDestroy() { PlayEvents::OnShot -= engine::Action(this, &CannonRecoil::OnShot); }

void CannonRecoil::OnShot() {
    kick_.Start(distance, duration);
    Place();
}

void CannonRecoil::OnUpdate() {
    if (!kick_.active()) return;
    kick_.Advance(engine::Time::deltaTime());
    Place();
}

void CannonRecoil::Place() {
    // Placed from the rest position and not from the current one, so repeated shots cannot make
    // the barrel drift.
    if (barrel) barrel->set_localPosition(rest_ + engine::Vector3(kick_.value(), 0.0f, 0.0f));
}

PARCEL_REGISTER_TYPE(CannonRecoil)
