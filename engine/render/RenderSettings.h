#pragma once
// The look of a scene's surroundings: the sky gradient that cameras clear
// with, linear fog, and the ambient light. Put one on any object of a scene;
// the renderer reads the first active, enabled one (without one: the defaults
// below, and no fog).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RenderSettings : public Component {
    PARCEL_TYPE(RenderSettings, ::engine::Component)
public:
    Color skyTop{0.36f, 0.62f, 0.93f, 1.0f};
    Color skyHorizon{0.80f, 0.89f, 0.97f, 1.0f};
    bool fog = true;
    Color fogColor{0.80f, 0.89f, 0.97f, 1.0f};
    float fogStart = 30.0f;   // metres from the camera where fog begins
    float fogEnd = 120.0f;    // and where it hides everything
    // Light from all around; the lower half of a surface gets a little less of it.
    Color ambientColor{0.48f, 0.52f, 0.60f, 1.0f};

    static void Describe(reflect::Fields<RenderSettings>& f) {
        f("skyTop", &RenderSettings::skyTop)("skyHorizon", &RenderSettings::skyHorizon)("fog", &RenderSettings::fog)(
            "fogColor", &RenderSettings::fogColor)("fogStart", &RenderSettings::fogStart)(
            "fogEnd", &RenderSettings::fogEnd)("ambientColor", &RenderSettings::ambientColor);
    }

    RenderSettings();
    ~RenderSettings() override;

    // The first made of those active and enabled in the world, or null.
    static RenderSettings* current();
};

}  // namespace engine
