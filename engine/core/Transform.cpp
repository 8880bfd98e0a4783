/*
 * Works out world placement from local values and the parent chain. The setters for world position
 * and rotation convert into the parent's space, store only local values and mark the subtree
 * stale; UpdateWorld later refreshes stale ancestors before the transform itself. Re-parenting
 * keeps parent_ and children_ in step and tells the world last, so that activation and pending
 * destruction follow the new place.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"

namespace engine {
namespace {
// Brings an angle into [0, 360). fmod keeps the sign, so -90 needs the added turn to become 270.
// Results within 1e-4 of a full turn snap to 0, so rounding noise just below zero does not read as
// almost 360.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    if (wrapped >= 360.0f - 1e-4f) wrapped = 0.0f;
    return wrapped;
}
}  // namespace

void Transform::Describe(reflect::Fields<Transform>& f) {
    // Far beyond any scene (objects are parked at 9999), yet small enough
    // that physics and the camera still compute with it.
    f.property("position", &Transform::localPosition, &Transform::set_localPosition, {-kMaxAuthoredPosition, kMaxAuthoredPosition})
        .property("rotation", &Transform::localEulerAngles, &Transform::set_localEulerAngles, {-kMaxAuthoredAngle, kMaxAuthoredAngle})
        .property("scale", &Transform::localScale, &Transform::set_localScale, {-kMaxAuthoredScale, kMaxAuthoredScale});
}

Transform::~Transform() = default;

Quaternion Transform::EulerToQuaternion(Vector3 degrees) {
    const Vector3 r = glm::radians(degrees);
    const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    // The rightmost factor acts first. QuaternionToEuler takes apart this same product, so the two
    // must change together.
    return qy * qx * qz;
}

Vector3 Transform::QuaternionToEuler(Quaternion q) {
    // R = Ry * Rx * Rz; m[c][r] is glm's column-major element (row r, column c).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // In this product the element is -sin x. Rounding can carry it just past 1, where asin would
    // return NaN.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    // The elements read below carry a factor cos x, which vanishes at 90 degrees and takes the
    // angles with it; the limit is reached at about 89.74 degrees.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: z folds into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    // asin keeps x within 90 degrees of level, so other angles can come back than were set: (100,
    // 0, 0) reads as (80, 180, 180), the same rotation.
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

Quaternion Transform::LookRotation(Vector3 forward, Vector3 up) {
    if (glm::length(forward) < 1e-6f) return Quaternion(1, 0, 0, 0);
    const Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward is parallel to up: any right axis perpendicular to it will do.
        r = glm::cross(std::abs(f.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    }
    // The cross product of unit vectors that are not perpendicular is shorter than 1, so r needs
    // normalizing; u does not, as f and r are perpendicular by then.
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::set_localRotation(Quaternion rotation) {
    localRotation_ = glm::normalize(rotation);
    MarkWorldStale();
}
Vector3 Transform::localEulerAngles() const { return QuaternionToEuler(localRotation_); }
void Transform::set_localEulerAngles(Vector3 degrees) {
    localRotation_ = EulerToQuaternion(degrees);
    MarkWorldStale();
}

void Transform::UpdateWorld() const {
    // A fresh transform has only fresh ancestors, because marking one stale marks everything below
    // it. That is why this early return need not look upwards.
    if (!worldStale_) return;
    const Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(Matrix4(1.0f), localScale_);
    if (parent_) {
        parent_->UpdateWorld();
        localToWorld_ = parent_->localToWorld_ * local;
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        // Scales multiply axis by axis and ignore rotation. Under a parent scaled (2, 1, 1), a
        // child turned 90 degrees about z is stretched along its own y in the matrix, yet reads
        // (2, 1, 1) here.
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldStale_ = false;
}

void Transform::AfterParentChange(bool rebuilt) {
    ++hierarchyVersion_;
    gameObject().MarkStructureChanged();
    MarkWorldStale(rebuilt);
    gameObject().RefreshActiveInHierarchy(rebuilt);
}

Matrix4 Transform::localToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::set_position(Vector3 position) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
    MarkWorldStale();
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::set_rotation(Quaternion rotation) {
    // World is parent times local, so the parent's inverse goes on the left: under a parent at yaw
    // 90, a world yaw of 120 is stored as 30.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
    MarkWorldStale();
}

Vector3 Transform::eulerAngles() const { return QuaternionToEuler(rotation()); }
void Transform::set_eulerAngles(Vector3 degrees) { set_rotation(EulerToQuaternion(degrees)); }

Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
    set_position(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    const Quaternion delta = EulerToQuaternion(eulerDegrees);
    // A delta on the right turns about the object's own axes, one on the left about the world's.
    if (relativeTo == Space::Self)
        set_localRotation(localRotation_ * delta);
    else
        set_rotation(delta * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
    if (glm::length(axis) < 1e-6f) return;
    const Quaternion delta = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (relativeTo == Space::Self)
        set_localRotation(localRotation_ * delta);
    else
        set_rotation(delta * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    const Vector3 direction = worldPosition - position();
    if (glm::length(direction) < 1e-6f) return;
    set_rotation(LookRotation(direction, worldUp));
}

Vector3 Transform::TransformPoint(Vector3 point) const {
    return Vector3(localToWorldMatrix() * Vector4(point, 1.0f));
}
Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    return Vector3(worldToLocalMatrix() * Vector4(point, 1.0f));
}
// Uses the rotation alone, so scale and position leave a direction's length unchanged.
Vector3 Transform::TransformDirection(Vector3 direction) const { return rotation() * direction; }
Vector3 Transform::InverseTransformDirection(Vector3 direction) const {
    return glm::inverse(rotation()) * direction;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // A parent taken from this transform's own subtree would close a loop, and the walks up
    // parent_ would never end.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    // Read before the links change, since all of these derive from the old parent.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    const bool wasActive = gameObject().activeInHierarchy();
    if (parent_) {
        parent_->gameObject().MarkStructureChanged();
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    AfterParentChange(false);
    if (worldPositionStays) {
        set_position(worldPosition);
        set_rotation(worldRotation);
        const Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3(1.0f);
        // Undoes the product in UpdateWorld: a world scale of 6 under a parent scale of 3 is
        // stored as 2. A parent scale of 0 cannot be divided out, so the world value is stored as
        // it is.
        set_localScale(Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                               parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                               parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z));
    }
    // Comes last because it can run OnEnable and OnDisable code, which should find the final
    // placement.
    World::Get().OnParentChanged(gameObject(), wasActive);
}

int Transform::GetSiblingIndex() const {
    // Roots are counted in the order of the world's object list; an object not in that list gives
    // -1.
    if (!parent_) return World::Get().RootIndexOf(gameObject());
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::Find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->gameObject().name() != head) continue;
        if (slash == std::string::npos) return child;
        // Siblings may share a name, so when the rest of the path fails under one, the search goes
        // on to the next.
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

PARCEL_REGISTER_TYPE(Transform)

}  // namespace engine
