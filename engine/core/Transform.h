#pragma once
// Position, rotation and scale of a scene object, and its place in the
// hierarchy. Left-handed, y up, z forward, x right; Euler angles in degrees,
// applied z, then x, then y.
//
// The world placement (matrix, rotation, scale) is cached: a change of the
// local values or of the parent marks the transform and everything below it
// stale, and the next read works it out again from the parent's.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
    PARCEL_TYPE(Transform, ::engine::Component)
public:
    // The bounds of what a scene or template file may author.
    static constexpr float kMaxAuthoredPosition = 1.0e6f;  // units from the parent, on each axis
    static constexpr float kMaxAuthoredAngle = 3600.0f;     // degrees, ten turns either way
    static constexpr float kMaxAuthoredScale = 1.0e4f;
    static void Describe(reflect::Fields<Transform>& f);

    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    void set_localPosition(Vector3 position) {
        localPosition_ = position;
        MarkWorldStale();
    }
    Quaternion localRotation() const { return localRotation_; }
    void set_localRotation(Quaternion rotation);
    Vector3 localEulerAngles() const;
    void set_localEulerAngles(Vector3 degrees);
    Vector3 localScale() const { return localScale_; }
    void set_localScale(Vector3 scale) {
        localScale_ = scale;
        MarkWorldStale();
    }

    Vector3 position() const;
    void set_position(Vector3 position);
    Quaternion rotation() const;
    void set_rotation(Quaternion rotation);
    Vector3 eulerAngles() const;
    void set_eulerAngles(Vector3 degrees);
    Vector3 lossyScale() const;

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;

    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }

    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
    // Turns the forward axis towards the point, with the up axis as close to worldUp as possible.
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3(0, 1, 0));

    Vector3 TransformPoint(Vector3 point) const;
    Vector3 InverseTransformPoint(Vector3 point) const;
    Vector3 TransformDirection(Vector3 direction) const;
    Vector3 InverseTransformDirection(Vector3 direction) const;

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world position, rotation and
    // scale are kept, otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    int GetSiblingIndex() const;
    Transform* root();
    // The first direct child with this name, or a path of names joined by '/'.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& other) const;

    // Euler conversions used throughout (degrees; z, then x, then y).
    static Quaternion EulerToQuaternion(Vector3 degrees);
    static Vector3 QuaternionToEuler(Quaternion rotation);  // each angle in [0, 360)
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3(0, 1, 0));

    // Changes whenever any transform anywhere changes its parent, so that a
    // cache of what lies above a transform knows when to look again.
    static std::uint64_t hierarchyVersion() { return hierarchyVersion_; }

private:
    friend class World;
    friend class GameObject;
    // This transform and its subtree need their world placement worked out
    // again. A stale transform's subtree is stale too, so the walk stops at
    // one; `all` walks on (a hierarchy linked by hand).
    void MarkWorldStale(bool all = false) {
        if (worldStale_ && !all) return;
        worldStale_ = true;
        for (Transform* child : children_) child->MarkWorldStale(all);
    }
    void UpdateWorld() const;
    // After parent_ was set: the hierarchy version, the world placement and
    // the active state of the subtree. `rebuilt`: the subtree itself was
    // linked by hand and nothing cached below can be trusted.
    void AfterParentChange(bool rebuilt);

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable Matrix4 localToWorld_{1.0f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable Vector3 worldScale_{1, 1, 1};
    mutable bool worldStale_ = true;
    static inline std::uint64_t hierarchyVersion_ = 1;
};

}  // namespace engine

namespace engine {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (int i = 0; i < transform_->childCount(); ++i)
        if (T* found = transform_->GetChild(i)->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* own : GetComponents<T>()) out.push_back(own);
    for (int i = 0; i < transform_->childCount(); ++i)
        for (T* found : transform_->GetChild(i)->gameObject().GetComponentsInChildren<T>(includeInactive))
            out.push_back(found);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* found = t->gameObject().GetComponent<T>()) return found;
    return nullptr;
}

}  // namespace engine
