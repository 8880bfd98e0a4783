/*
 * Recomputes the orthographic size from the screen's proportions on each update, so a change of
 * resolution or orientation is picked up.
 */
#include "Framework/Components/CameraComponents/OrthoCameraFitter.h"

#include "engine/core/Screen.h"

namespace Framework::Components::CameraComponents {

float OrthoCameraFitter::OrthographicSizeFor(float h) { return h > 1.8f ? h * 10.8f * 0.5f : 9.6f; }

void OrthoCameraFitter::OnUpdate() {
    if (!cameraComponent) cameraComponent = GetComponent<engine::Camera>();
    if (!cameraComponent) return;
    const float h = static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width());
    cameraComponent->orthographicSize = OrthographicSizeFor(h);
}

PARCEL_REGISTER_TYPE(OrthoCameraFitter)

}  // namespace Framework::Components::CameraComponents
