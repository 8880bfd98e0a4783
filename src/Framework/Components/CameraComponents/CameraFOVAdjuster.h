#pragma once

#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace Framework::Components::CameraComponents {

// Widens a perspective camera's vertical field of view on screens narrower than 9:16.
class CameraFOVAdjuster : public engine::Component {
    PARCEL_TYPE(CameraFOVAdjuster, ::engine::Component)
public:
    float defaultFOV = 60.0f;
    static void Describe(engine::reflect::Fields<CameraFOVAdjuster>& f) { f("defaultFOV", &CameraFOVAdjuster::defaultFOV); }

    // The field of view for a screen of that aspect (width / height).
    static float FieldOfViewFor(float defaultFOV, float aspect);

protected:
    void OnCreate() override { camera = GetComponent<engine::Camera>(); }
    void OnEnable() override { camera = GetComponent<engine::Camera>(); }
    void OnUpdate() override;

private:
    engine::Ref<engine::Camera> camera;
};

}  // namespace Framework::Components::CameraComponents
