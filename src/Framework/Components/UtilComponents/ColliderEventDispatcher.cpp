/*
 * Passes the start of a 2D contact straight on to one optional callback, within the physics event
 * itself.
 */
#include "Framework/Components/UtilComponents/ColliderEventDispatcher.h"

namespace Framework::Components::UtilComponents {

void ColliderEventDispatcher::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (OnCollisionEnter2DCallback) OnCollisionEnter2DCallback(collision);
}

PARCEL_REGISTER_TYPE(ColliderEventDispatcher)

}  // namespace Framework::Components::UtilComponents
