/*
 * Finds the deformer that governs a component and turns it into a pivot, axis and amount in world
 * space. The search up the parents is cached in the caller's Lookup.
 */
#include "engine/render/StretchDeformer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

Deformation StretchDeformer::deformation() const {
    Deformation d;
    d.pivot = transform().position();
    d.axis = glm::normalize(transform().up());
    d.amount = std::max(amount, kMinimumAmount);
    return d;
}

Deformation StretchDeformer::For(const Component& component, Lookup& lookup) {
    if (liveCount_ == 0) return {};
    // A new Lookup holds version 0 while version_ starts at 1, so its first use searches.
    // Destroying a deformer changes version_, so the list is rebuilt before an old pointer in it
    // is followed.
    if (lookup.hierarchyVersion != Transform::hierarchyVersion() || lookup.deformerVersion != version_) {
        lookup.hierarchyVersion = Transform::hierarchyVersion();
        lookup.deformerVersion = version_;
        lookup.found.clear();
        for (const Transform* t = &component.transform(); t; t = t->parent())
            for (const auto& c : t->gameObject().components())
                if (auto* deformer = dynamic_cast<const StretchDeformer*>(c.get())) lookup.found.push_back(deformer);
    }
    // Enabling or disabling changes neither version, so it is tested on every call.
    for (const StretchDeformer* deformer : lookup.found)
        if (deformer->isActiveAndEnabled()) return deformer->deformation();
    return {};
}

Vector3 StretchDeformer::Apply(const Deformation& d, Vector3 p) {
    // Amount 0.21 gives s = 1.21: lengths along the axis grow by 1.21 and both directions across
    // shrink by 1.1, and 1.21 / (1.1 * 1.1) = 1 keeps the volume. The clamp keeps s at 0.05 or
    // more, so the square root and division stay defined.
    const float s = 1.0f + std::max(d.amount, kMinimumAmount);
    const Vector3 offset = p - d.pivot;
    const float along = glm::dot(offset, d.axis);
    const Vector3 across = offset - along * d.axis;
    return d.pivot + d.axis * (along * s) + across / std::sqrt(s);
}

PARCEL_REGISTER_TYPE(StretchDeformer)

}  // namespace engine
