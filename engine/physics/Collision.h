#pragma once
// What a contact moment carries: the other collider, its object and body, how
// fast the two met and where they touch. A component receives it in
// OnCollisionEnter; the physics world builds it for each side of a new pair.

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point{0.0f};      // world position, midway between the two surfaces
    Vector3 normal{0.0f};     // unit vector from the other collider towards this one
    float separation = 0.0f;  // distance between the surfaces; negative while they overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
public:
    Collision(Collider& other, Rigidbody* otherBody, Vector3 relativeVelocity, std::vector<ContactPoint> contacts)
        : collider_(&other), rigidbody_(otherBody), relativeVelocity_(relativeVelocity), contacts_(std::move(contacts)) {}

    // The collider that this object touched.
    Collider& collider() const { return *collider_; }
    // The touched collider's object and transform.
    GameObject& gameObject() const;
    Transform& transform() const;
    // The touched collider's rigid body; null for a static collider.
    Rigidbody* rigidbody() const { return rigidbody_; }
    // Velocity of the other body minus that of this one, as they met.
    Vector3 relativeVelocity() const { return relativeVelocity_; }

    const std::vector<ContactPoint>& contacts() const { return contacts_; }
    int contactCount() const { return static_cast<int>(contacts_.size()); }
    const ContactPoint& GetContact(int index) const { return contacts_.at(static_cast<std::size_t>(index)); }

private:
    Collider* collider_;
    Rigidbody* rigidbody_;
    Vector3 relativeVelocity_;
    std::vector<ContactPoint> contacts_;
};

}  // namespace engine
