/*
 * Sets the canvas scaler's match value from the screen's aspect ratio every frame, so a changed
 * screen size is followed.
 */
#include "Framework/UI/CanvasRatioMatcher.h"

#include "engine/core/Screen.h"

namespace Framework::UI {

void CanvasRatioMatcher::Describe(engine::reflect::Fields<CanvasRatioMatcher>& f) {
    f("canvasScaler", &CanvasRatioMatcher::canvasScaler);
}

void CanvasRatioMatcher::OnUpdate() {
    engine::CanvasScaler* scaler = canvasScaler.get();
    if (!scaler) return;
    const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    // 1536 x 2048 gives 0.75 and matches the height; 1080 x 2400 gives 0.45 and matches the width.
    scaler->matchWidthOrHeight = aspect >= kReferenceAspect ? 1.0f : 0.0f;
}

PARCEL_REGISTER_TYPE(CanvasRatioMatcher)

}  // namespace Framework::UI
