/*
 * Records a pose at creation and later tweens another camera to it. MoveCamera uses only the
 * stored values, so the guide's own object can stay inactive.
 */
#include "Framework/Components/CameraComponents/CameraPositionGuide.h"

#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"

namespace Framework::Components::CameraComponents {

void CameraPositionGuide::OnCreate() {
    position = transform().position();
    rotation = transform().eulerAngles();
    // Without a guide camera the field of view stays at its initial 60.
    if (guideCamera) {
        fov = guideCamera->fieldOfView;
        guideCamera->set_enabled(false);
    }
    gameObject().SetActive(false);
}

void CameraPositionGuide::MoveCamera(engine::Camera& target, float duration) {
    engine::tween::Move(target.transform(), position, duration);
    engine::tween::Rotate(target.transform(), rotation, duration);
    // The field of view changes at once, while position and rotation take the given duration.
    target.fieldOfView = fov;
}

PARCEL_REGISTER_TYPE(CameraPositionGuide)

}  // namespace Framework::Components::CameraComponents
