#pragma once

#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace Framework::Components::CameraComponents {

// A marker for a camera pose: records its placement and its preview camera's
// field of view, hides itself, and can move a camera there.
class CameraPositionGuide : public engine::Component {
    PARCEL_TYPE(CameraPositionGuide, ::engine::Component)
public:
    engine::Ref<engine::Camera> guideCamera;
    static void Describe(engine::reflect::Fields<CameraPositionGuide>& f) {
        f("guideCamera", &CameraPositionGuide::guideCamera);
    }

    void MoveCamera(engine::Camera& target, float duration);

protected:
    void OnCreate() override;

private:
    engine::Vector3 position{0, 0, 0};
    engine::Vector3 rotation{0, 0, 0};
    float fov = 60.0f;
};

}  // namespace Framework::Components::CameraComponents
