#pragma once
// Where a collider sits in the frame of the body that carries it.

#include "engine/core/Transform.h"

namespace engine::physics_detail {

// World values read straight from the local ones when the transform has no
// parent (they are the same then): a body's transform is written every step,
// and working out its world matrix only to read them back would be wasted.
inline Vector3 WorldScale(const Transform& t) { return t.parent() ? t.lossyScale() : t.localScale(); }
inline Quaternion WorldRotation(const Transform& t) { return t.parent() ? t.rotation() : t.localRotation(); }

// A point and rotation given in `from`'s own frame, expressed in the unscaled
// frame of its ancestor `to` (its position and rotation). Built from local
// values only, so it comes out the same every step however far from the
// origin the objects travel.
inline void PoseInAncestor(const Transform& from, const Transform& to, Vector3 point, Vector3& outPoint,
                           Quaternion& outRotation) {
    Quaternion rotation(1.0f, 0.0f, 0.0f, 0.0f);
    for (const Transform* t = &from; t && t != &to; t = t->parent()) {
        point = t->localRotation() * (t->localScale() * point) + t->localPosition();
        rotation = t->localRotation() * rotation;
    }
    outPoint = WorldScale(to) * point;
    outRotation = rotation;
}

}  // namespace engine::physics_detail
