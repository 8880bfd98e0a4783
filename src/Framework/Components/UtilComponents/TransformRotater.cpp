/*
 * Turns the object a little in each fixed step, in its own space.
 */
#include "Framework/Components/UtilComponents/TransformRotater.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Framework::Components::UtilComponents {

void TransformRotater::Describe(engine::reflect::Fields<TransformRotater>& f) {
    f("axis", &TransformRotater::axis)("speed", &TransformRotater::speed);
}

void TransformRotater::OnFixedUpdate() {
    engine::Vector3 ownAxis(0.0f);
    // The enumerator's integer picks the vector component, so it must lie between 0 and 2.
    ownAxis[static_cast<int>(axis)] = 1.0f;
    // At speed 90 and a 0.02 second step this is 1.8 degrees.
    transform().Rotate(ownAxis, speed * engine::Time::fixedDeltaTime(), engine::Space::Self);
}

PARCEL_REGISTER_TYPE(TransformRotater)

}  // namespace Framework::Components::UtilComponents
