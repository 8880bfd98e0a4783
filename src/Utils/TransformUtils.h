#pragma once
// Placement helpers for scene objects: change one coordinate of a position or
// of Euler angles while keeping the other two, list children, turn towards a
// point a little at a time.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

class TransformUtils {
public:
    TransformUtils() = delete;

    // The object's direct children, in child order.
    static std::vector<engine::Transform*> GetChildren(const engine::Transform& transform);

    // Turns the object's world rotation part of the way (amount, clamped to
    // [0, 1]) towards the rotation that looks from its world position at
    // target, with the world's up direction. A target at the object's own
    // position gives no direction to look along: the rotation is kept.
    static void LookAtLerp(engine::Transform& transform, const engine::Vector3& target, float amount);

    // World position.
    static void SetX(engine::Transform& transform, float value);
    static void SetY(engine::Transform& transform, float value);
    static void SetZ(engine::Transform& transform, float value);
    // Local position.
    static void SetLocalX(engine::Transform& transform, float value);
    static void SetLocalY(engine::Transform& transform, float value);
    static void SetLocalZ(engine::Transform& transform, float value);
    // World Euler angles, degrees.
    static void SetAngleX(engine::Transform& transform, float value);
    static void SetAngleY(engine::Transform& transform, float value);
    static void SetAngleZ(engine::Transform& transform, float value);
    // Local Euler angles, degrees.
    static void SetLocalAngleX(engine::Transform& transform, float value);
    static void SetLocalAngleY(engine::Transform& transform, float value);
    static void SetLocalAngleZ(engine::Transform& transform, float value);
};
