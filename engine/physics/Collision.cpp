/*
 * Forwards object and transform lookups to the touched collider, which is held by plain pointer,
 * so neither collision type may be asked after that collider is destroyed.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Collider2D.h"

namespace engine {

GameObject& Collision::gameObject() const { return collider_->gameObject(); }
Transform& Collision::transform() const { return collider_->transform(); }

GameObject& Collision2D::gameObject() const { return collider_->gameObject(); }
Transform& Collision2D::transform() const { return collider_->transform(); }

}  // namespace engine
