#pragma once
// Squash and stretch of everything drawn by this object and its children:
// along the object's up axis through its position, volume-preserving, done
// in the vertex shader. amount 0 is rest; 0.2 stretches by 20 % along the
// axis and thins across it; -0.2 squashes. Amounts at or below -0.95 are held
// at -0.95 so the mesh never turns inside out.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Renderable.h"

namespace engine {

class StretchDeformer : public Component {
    PARCEL_TYPE(StretchDeformer, ::engine::Component)
public:
    float amount = 0.0f;

    static void Describe(reflect::Fields<StretchDeformer>& f) { f("amount", &StretchDeformer::amount); }

    StretchDeformer() {
        ++liveCount_;
        ++version_;
    }
    ~StretchDeformer() override {
        --liveCount_;
        ++version_;
    }

    // This deformer's effect in world space now.
    Deformation deformation() const;

    // What a renderer keeps so that it searches its object and the objects
    // above it for deformers only when a deformer was made or destroyed, or
    // some object changed its parent, since the last search.
    struct Lookup {
        std::uint64_t hierarchyVersion = 0;
        std::uint64_t deformerVersion = 0;
        std::vector<const StretchDeformer*> found;  // active or not, nearest first
    };

    // The deformation a component's meshes get: from the nearest active,
    // enabled deformer on its object or above it; none when there is none.
    static Deformation For(const Component& component, Lookup& lookup);

    // Applies a deformation to a world-space point (the vertex shader's formula).
    static Vector3 Apply(const Deformation& d, Vector3 worldPoint);
    static constexpr float kMinimumAmount = -0.95f;

private:
    static inline int liveCount_ = 0;
    static inline std::uint64_t version_ = 1;  // changes with every deformer made or destroyed
};

}  // namespace engine
