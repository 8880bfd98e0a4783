#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/Screen.h"

namespace engine {

void CanvasScaler::Describe(reflect::Fields<CanvasScaler>& f) {
    f("referenceResolution", &CanvasScaler::referenceResolution)("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::scaleFactor() const {
    return ScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
    // A degenerate screen or reference (a minimised window) has no meaningful
    // ratio; keep the layout at one pixel per unit rather than 0 or infinity.
    if (screenWidth <= 0.0f || screenHeight <= 0.0f || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f)
        return 1.0f;
    const float logWidth = std::log2(screenWidth / referenceResolution.x);
    const float logHeight = std::log2(screenHeight / referenceResolution.y);
    const float blended = logWidth + (logHeight - logWidth) * matchWidthOrHeight;
    return std::exp2(blended);
}

PARCEL_REGISTER_TYPE(CanvasScaler)

}  // namespace engine
