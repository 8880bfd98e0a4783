/*
 * Gives other code one shared access point to the game's camera and its shake. A shake can be
 * started with a type, strength and duration, or its intensity set directly, while the resting
 * position is kept apart from both. Only the magnitude and the type are reflected fields; the rest
 * is runtime state.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/reflect/NamedEnum.h"

namespace Framework::Components::CameraComponents {

// The main camera's component: a global instance and a shake that jitters the
// camera's local position around its resting place with a falling intensity.
class GameCamera : public engine::Component {
    PARCEL_TYPE(GameCamera, ::engine::Component)
public:
    enum class ShakeType { Both = 0, xOnly = 1, yOnly = 2 };

    float shakeMagnitude = 1.0f;
    ShakeType shakeType = ShakeType::Both;

    static void Describe(engine::reflect::Fields<GameCamera>& f) {
        f("shakeMagnitude", &GameCamera::shakeMagnitude)("shakeType", &GameCamera::shakeType);
    }

    // Null while no instance is set.
    static GameCamera* Instance() { return instance_.get(); }
    engine::Camera* CameraComponent();
    float ShakeIntensity() const { return shakeIntensity; }
    void set_ShakeIntensity(float value);
    void Shake(ShakeType type = ShakeType::Both, float intensity = 1.0f, float duration = 0.5f);

protected:
    void OnCreate() override;

private:
    static inline engine::Ref<GameCamera> instance_;
    engine::Ref<engine::Camera> cameraComponent;
    engine::Vector3 initialPosition{0, 0, 0};
    float shakeIntensity = 0.0f;
};

}  // namespace Framework::Components::CameraComponents

template <>
struct engine::reflect::EnumNames<Framework::Components::CameraComponents::GameCamera::ShakeType> {
    // Same order as the enumerators' values: kNames[2] names yOnly = 2.
    static constexpr const char* kNames[] = {"Both", "xOnly", "yOnly"};
};
