/*
 * Keeps a 2D collider registered with the 2D scene while it is enabled, and finds the body that
 * carries it.
 */
#include "engine/physics/Collider2D.h"

#include "engine/physics/Box2DScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void Collider2D::Describe(reflect::Fields<Collider2D>& f) {
    f.property("isTrigger", &Collider2D::isTrigger, &Collider2D::set_isTrigger)
        .property("offset", &Collider2D::offset, &Collider2D::set_offset);
}

Collider2D::~Collider2D() {
    // Goes through the entry's own scene, not PhysicsWorld::Get(), which would make a physics
    // world if there were none.
    if (entry_) entry_->scene->Remove(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // With a disabled body on this object and an enabled one on its parent, the parent's is
    // returned.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody2D* rb = t->gameObject().GetComponent<Rigidbody2D>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider2D::OnEnable() { PhysicsWorld::Get().scene2D().Add(*this); }

void Collider2D::OnDisable() {
    if (entry_) entry_->scene->Remove(*this);
}

PARCEL_REGISTER_TYPE(Collider2D)

}  // namespace engine
