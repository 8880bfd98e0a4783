#pragma once
// Base of the 2D colliders, in the x-y plane of the world. A 2D collider moves
// with the nearest enabled Rigidbody2D on its object or a parent; without one
// it is static. Contacts are reported between a dynamic body and anything
// else; a trigger collider overlaps without pushing and reports nothing.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody2D;
namespace physics_detail {
struct ColliderEntry2D;
class Scene2D;
}  // namespace physics_detail

class Collider2D : public Component {
    PARCEL_TYPE(Collider2D, ::engine::Component)
public:
    static void Describe(reflect::Fields<Collider2D>& f);
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool trigger) { isTrigger_ = trigger; }
    // Centre of the shape in the object's own frame (before its scale).
    Vector2 offset() const { return offset_; }
    void set_offset(Vector2 offset) { offset_ = offset; }

    Rigidbody2D* attachedRigidbody() const;

    // Full size of the shape as a box in the object's own frame.
    virtual Vector2 localSize() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_detail::Scene2D;
    bool isTrigger_ = false;
    Vector2 offset_{0.0f};
    physics_detail::ColliderEntry2D* entry_ = nullptr;
};

}  // namespace engine
