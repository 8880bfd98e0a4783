/*
 * Registers the 2D box collider type for reflection, with size as its property.
 */
#include "engine/physics/BoxCollider2D.h"

namespace engine {

void BoxCollider2D::Describe(reflect::Fields<BoxCollider2D>& f) {
    f.property("size", &BoxCollider2D::size, &BoxCollider2D::set_size);
}

PARCEL_REGISTER_TYPE(BoxCollider2D)

}  // namespace engine
