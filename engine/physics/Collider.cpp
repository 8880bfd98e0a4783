/*
 * Ties a 3D collider to the physics scene: enabling registers it, and disabling or destruction
 * removes it through its entry.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/BulletScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Collider::Describe(reflect::Fields<Collider>& f) {
    f.property("isTrigger", &Collider::isTrigger, &Collider::set_isTrigger);
}

Collider::~Collider() {
    if (entry_) entry_->scene->Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object, so a body there wins over a parent's; a disabled body
    // is passed over and the search goes on upward.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::OnEnable() { PhysicsWorld::Get().scene3D().Add(*this); }

void Collider::OnDisable() {
    if (entry_) entry_->scene->Remove(*this);
}

PARCEL_REGISTER_TYPE(Collider)

}  // namespace engine
