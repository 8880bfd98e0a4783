#pragma once
// Base of the 3D colliders. A collider takes part in the simulation while it
// is enabled and its object is active. It moves with the nearest enabled
// Rigidbody on its object or a parent; without one it is static (it may still
// be moved by its transform). A trigger collider does not push anything: it
// reports the colliders that enter it instead.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct ColliderEntry;
class Scene3D;
}  // namespace physics_detail

class Collider : public Component {
    PARCEL_TYPE(Collider, ::engine::Component)
public:
    static void Describe(reflect::Fields<Collider>& f);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool trigger) { isTrigger_ = trigger; }

    // The enabled rigid body that carries this collider, or null when it is static.
    Rigidbody* attachedRigidbody() const;

    // The shape as a box in the object's own frame (before its scale).
    struct LocalBox {
        Vector3 center{0.0f};
        Vector3 size{1.0f};
    };
    virtual LocalBox localBox() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_detail::Scene3D;
    bool isTrigger_ = false;
    physics_detail::ColliderEntry* entry_ = nullptr;
};

}  // namespace engine
