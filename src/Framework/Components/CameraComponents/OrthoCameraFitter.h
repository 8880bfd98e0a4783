#pragma once

#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace Framework::Components::CameraComponents {

// Fits an orthographic camera's size to the screen: 10.8 units across on tall
// screens, 19.2 units high otherwise.
class OrthoCameraFitter : public engine::Component {
    PARCEL_TYPE(OrthoCameraFitter, ::engine::Component)
public:
    static float OrthographicSizeFor(float heightOverWidth);

protected:
    void OnUpdate() override;

private:
    engine::Ref<engine::Camera> cameraComponent;
};

}  // namespace Framework::Components::CameraComponents
