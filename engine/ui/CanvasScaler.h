#pragma once
// Scales a canvas with the screen: the canvas is laid out for the reference
// resolution, and the scale blends between fitting the width and fitting the
// height, in log space so that halving and doubling weigh the same:
//   scale = 2 ^ lerp(log2(W / refW), log2(H / refH), matchWidthOrHeight)

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class CanvasScaler : public Component {
    PARCEL_TYPE(CanvasScaler, ::engine::Component)
public:
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;  // 0: match the width, 1: match the height

    static void Describe(reflect::Fields<CanvasScaler>& f);

    // Pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    // The same for any screen size.
    float ScaleFor(float screenWidth, float screenHeight) const;
};

}  // namespace engine
