/*
 * Shakes the camera by tweening an intensity down to zero. Each value the tween sets goes through
 * set_ShakeIntensity, which picks a new random offset, so the setter itself produces the jitter.
 * At intensity zero the offset is zero and the camera is back at its recorded place.
 */
#include "Framework/Components/CameraComponents/GameCamera.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace Framework::Components::CameraComponents {

void GameCamera::OnCreate() {
    instance_ = this;
    cameraComponent = GetComponent<engine::Camera>();
    // Recorded once, relative to the parent; a shake places the camera around this point wherever
    // it stood before.
    initialPosition = transform().localPosition();
}

engine::Camera* GameCamera::CameraComponent() {
    if (!cameraComponent) cameraComponent = GetComponent<engine::Camera>();
    return cameraComponent.get();
}

// The offset is added to the resting position, not the current one, so the jitter cannot drift.
// For xOnly with intensity 0.2, magnitude 1 and a draw of -0.5, the camera sits 0.1 to the left on
// its local x axis.
void GameCamera::set_ShakeIntensity(float value) {
    shakeIntensity = value;
    const float m = shakeMagnitude;
    switch (shakeType) {
        case ShakeType::Both: {
            const float r1 = engine::Random::Range(-1.0f, 1.0f);
            const float r2 = engine::Random::Range(-1.0f, 1.0f);
            transform().set_localPosition(initialPosition + engine::Vector3(r1 * value * m, r2 * value * m, 0));
            break;
        }
        case ShakeType::xOnly:
            transform().set_localPosition(initialPosition + engine::Vector3(engine::Random::Range(-1.0f, 1.0f) * value * m, 0, 0));
            break;
        case ShakeType::yOnly:
            transform().set_localPosition(initialPosition + engine::Vector3(0, engine::Random::Range(-1.0f, 1.0f) * value * m, 0));
            break;
    }
}

void GameCamera::Shake(ShakeType type, float intensity, float duration) {
    shakeType = type;
    // Set before the tween is made, because the tween's getter reads this value.
    set_ShakeIntensity(intensity);
    engine::tween::Tweens::To(
        engine::Ref<engine::Object>(this), [this] { return ShakeIntensity(); },
        [this](float v) { set_ShakeIntensity(v); }, 0.0f, duration)
        .SetEase(engine::tween::Ease::Linear);
}

PARCEL_REGISTER_TYPE(GameCamera)

}  // namespace Framework::Components::CameraComponents
