#pragma once
// The directional light: it shines along its object's forward axis. The
// renderer uses the first active, enabled one; with shadows on, the meshes
// that cast shadows darken those that receive them (a shadow map with soft,
// filtered edges, covering shadowDistance metres in front of the main camera).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Light : public Component {
    PARCEL_TYPE(Light, ::engine::Component)
public:
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.7f;   // 0: no darkening, 1: only ambient light in the shadow
    float shadowDistance = 40.0f;  // metres from the camera that shadows reach

    static void Describe(reflect::Fields<Light>& f) {
        f("color", &Light::color)("intensity", &Light::intensity)("shadows", &Light::shadows)(
            "shadowStrength", &Light::shadowStrength)("shadowDistance", &Light::shadowDistance);
    }

    Light();
    ~Light() override;

    Vector3 direction() const;  // unit vector the light travels along
    // The light the renderer uses (the first made of those active and enabled), or null.
    static Light* main();
};

}  // namespace engine
