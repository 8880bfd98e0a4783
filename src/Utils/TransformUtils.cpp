/*
 * Changes one number of a transform's position or Euler angles, lists its children, and turns it
 * towards a point. The single-coordinate setters all go through SetComponent, each naming a getter
 * and setter pair at compile time and an index of 0, 1 or 2 for x, y or z.
 */
#include "Utils/TransformUtils.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

namespace {

using engine::Transform;
using engine::Vector3;

// Reads a triple, replaces one component and writes the triple back.
template <Vector3 (Transform::*Get)() const, void (Transform::*Set)(Vector3)>
void SetComponent(Transform& transform, int component, float value) {
    // The getter returns by value, so this is a copy and the transform changes only when the
    // setter takes the whole triple: (1, 2, 3) with component 1 and value 9 is written back as (1,
    // 9, 3).
    Vector3 triple = (transform.*Get)();
    triple[component] = value;
    (transform.*Set)(triple);
}

}  // namespace

// The list is a snapshot of non-owning pointers; adding or removing children later does not change
// it.
std::vector<Transform*> TransformUtils::GetChildren(const Transform& transform) {
    std::vector<Transform*> children;
    children.reserve(static_cast<std::size_t>(transform.childCount()));
    for (int i = 0; i < transform.childCount(); ++i) children.push_back(transform.GetChild(i));
    return children;
}

void TransformUtils::LookAtLerp(Transform& transform, const Vector3& target, float amount) {
    const Vector3 direction = target - transform.position();
    // A near-zero direction cannot be normalised into a meaningful heading, so the method leaves
    // before building a rotation from it.
    if (glm::length(direction) < 1e-6f) return;
    const engine::Quaternion look = Transform::LookRotation(direction, Vector3(0, 1, 0));
    // Without the clamp an amount of 1.5 would swing past the target; here it becomes 1 and lands
    // on it.
    const float t = std::clamp(amount, 0.0f, 1.0f);
    // Each call covers a share of the remaining angle: 90 degrees off with amount 0.5 leaves 45,
    // then 22.5. Normalising stops rounding errors from building up over many calls.
    transform.set_rotation(glm::normalize(glm::slerp(transform.rotation(), look, t)));
}

void TransformUtils::SetX(Transform& t, float v) { SetComponent<&Transform::position, &Transform::set_position>(t, 0, v); }
void TransformUtils::SetY(Transform& t, float v) { SetComponent<&Transform::position, &Transform::set_position>(t, 1, v); }
void TransformUtils::SetZ(Transform& t, float v) { SetComponent<&Transform::position, &Transform::set_position>(t, 2, v); }

void TransformUtils::SetLocalX(Transform& t, float v) {
    SetComponent<&Transform::localPosition, &Transform::set_localPosition>(t, 0, v);
}
void TransformUtils::SetLocalY(Transform& t, float v) {
    SetComponent<&Transform::localPosition, &Transform::set_localPosition>(t, 1, v);
}
void TransformUtils::SetLocalZ(Transform& t, float v) {
    SetComponent<&Transform::localPosition, &Transform::set_localPosition>(t, 2, v);
}

void TransformUtils::SetAngleX(Transform& t, float v) {
    SetComponent<&Transform::eulerAngles, &Transform::set_eulerAngles>(t, 0, v);
}
void TransformUtils::SetAngleY(Transform& t, float v) {
    SetComponent<&Transform::eulerAngles, &Transform::set_eulerAngles>(t, 1, v);
}
void TransformUtils::SetAngleZ(Transform& t, float v) {
    SetComponent<&Transform::eulerAngles, &Transform::set_eulerAngles>(t, 2, v);
}

void TransformUtils::SetLocalAngleX(Transform& t, float v) {
    SetComponent<&Transform::localEulerAngles, &Transform::set_localEulerAngles>(t, 0, v);
}
void TransformUtils::SetLocalAngleY(Transform& t, float v) {
    SetComponent<&Transform::localEulerAngles, &Transform::set_localEulerAngles>(t, 1, v);
}
void TransformUtils::SetLocalAngleZ(Transform& t, float v) {
    SetComponent<&Transform::localEulerAngles, &Transform::set_localEulerAngles>(t, 2, v);
}
