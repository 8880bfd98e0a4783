/*
 * Registers the box collider type for reflection, exposing center and size through their getters
 * and setters.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::Describe(reflect::Fields<BoxCollider>& f) {
    f.property("center", &BoxCollider::center, &BoxCollider::set_center)
        .property("size", &BoxCollider::size, &BoxCollider::set_size);
}

PARCEL_REGISTER_TYPE(BoxCollider)

}  // namespace engine
