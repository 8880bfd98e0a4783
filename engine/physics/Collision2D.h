#pragma once
// What a 2D contact moment carries; the 2D twin of Collision. A component
// receives it in OnCollisionEnter2D.

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

struct ContactPoint2D {
    Vector2 point{0.0f};      // world position
    Vector2 normal{0.0f};     // unit vector from the other collider towards this one
    float separation = 0.0f;  // negative while the two overlap
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // this object's collider
};

struct Collision2D {
public:
    Collision2D(Collider2D& incoming, Collider2D& own, Rigidbody2D* incomingBody, Rigidbody2D* ownBody,
                Vector2 relativeVelocity, std::vector<ContactPoint2D> contacts)
        : collider_(&incoming),
          otherCollider_(&own),
          rigidbody_(incomingBody),
          otherRigidbody_(ownBody),
          relativeVelocity_(relativeVelocity),
          contacts_(std::move(contacts)) {}

    // The collider that touched this object, and its object, transform and body.
    Collider2D& collider() const { return *collider_; }
    GameObject& gameObject() const;
    Transform& transform() const;
    Rigidbody2D* rigidbody() const { return rigidbody_; }
    // This object's collider and body in the contact.
    Collider2D& otherCollider() const { return *otherCollider_; }
    Rigidbody2D* otherRigidbody() const { return otherRigidbody_; }
    // Velocity of the incoming body minus that of this one, as they met.
    Vector2 relativeVelocity() const { return relativeVelocity_; }

    const std::vector<ContactPoint2D>& contacts() const { return contacts_; }
    int contactCount() const { return static_cast<int>(contacts_.size()); }
    const ContactPoint2D& GetContact(int index) const { return contacts_.at(static_cast<std::size_t>(index)); }

private:
    Collider2D* collider_;
    Collider2D* otherCollider_;
    Rigidbody2D* rigidbody_;
    Rigidbody2D* otherRigidbody_;
    Vector2 relativeVelocity_;
    std::vector<ContactPoint2D> contacts_;
};

}  // namespace engine
