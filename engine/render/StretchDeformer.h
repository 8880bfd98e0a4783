#pragma once
// Squash and stretch of everything drawn by this object and its children:
// along the object's up axis through its position, volume-preserving, done
// in the vertex shader. amount 0 is rest; 0.2 stretches by 20 % along the
// axis and thins across it; -0.2 squashes. Amounts at or below -0.95 are held
// at -0.95 so the mesh never turns inside out.

#include "engine/core/Component.h"
#include "engine/render/Renderable.h"

namespace engine {

class StretchDeformer : public Component {
    PARCEL_TYPE(StretchDeformer, ::engine::Component)
public:
    float amount = 0.0f;

    static void Describe(reflect::Fields<StretchDeformer>& f) { f("amount", &StretchDeformer::amount); }

    StretchDeformer() { ++liveCount_; }
    ~StretchDeformer() override { --liveCount_; }

    // This deformer's effect in world space now.
    Deformation deformation() const;

    // The deformation a component's meshes get: from the nearest active,
    // enabled deformer on its object or above it; none when there is none.
    static Deformation For(const Component& component);

    // Applies a deformation to a world-space point (the vertex shader's formula).
    static Vector3 Apply(const Deformation& d, Vector3 worldPoint);
    static constexpr float kMinimumAmount = -0.95f;

private:
    static inline int liveCount_ = 0;
};

}  // namespace engine
