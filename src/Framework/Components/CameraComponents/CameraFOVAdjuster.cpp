/*
 * Sets the camera's field of view from the screen's aspect on each update, starting from
 * defaultFOV and not from the last result, so the widening never accumulates.
 */
#include "Framework/Components/CameraComponents/CameraFOVAdjuster.h"

#include "engine/core/Screen.h"

namespace Framework::Components::CameraComponents {

float CameraFOVAdjuster::FieldOfViewFor(float defaultFOV, float aspect) {
    // 0.5625 is 9/16. A default of 60 at aspect 0.45 gives 60 * 0.5625 / 0.45 = 75.
    return aspect >= 0.5625f ? defaultFOV : defaultFOV * 0.5625f / aspect;
}

void CameraFOVAdjuster::OnUpdate() {
    if (!camera) return;
    const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    camera->fieldOfView = FieldOfViewFor(defaultFOV, aspect);
}

PARCEL_REGISTER_TYPE(CameraFOVAdjuster)

}  // namespace Framework::Components::CameraComponents
