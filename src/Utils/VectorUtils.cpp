/*
 * Builds each result component by component, so a 3D vector converted to 2D and back returns with
 * z at 0.
 */
#include "Utils/VectorUtils.h"

engine::Vector2 VectorUtils::ToVector2(const engine::Vector3& vector3) { return {vector3.x, vector3.y}; }

engine::Vector3 VectorUtils::ToVector3(const engine::Vector2& vector2) { return {vector2.x, vector2.y, 0.0f}; }

engine::Vector3 VectorUtils::Multiply(const engine::Vector3& vector3, const engine::Vector3& multiply) {
    return {vector3.x * multiply.x, vector3.y * multiply.y, vector3.z * multiply.z};
}
