#pragma once
// Conversions and arithmetic between 2D and 3D vectors.

#include "engine/core/Math.h"

class VectorUtils {
public:
    VectorUtils() = delete;

    // (x, y) of the 3D vector; z is dropped.
    static engine::Vector2 ToVector2(const engine::Vector3& vector3);
    // (x, y, 0).
    static engine::Vector3 ToVector3(const engine::Vector2& vector2);
    // Component-wise product.
    static engine::Vector3 Multiply(const engine::Vector3& vector3, const engine::Vector3& multiply);
};
