/*
 * Forwards a component's questions about its surroundings to the scene object that holds it, and
 * reports enabled changes to that object's tree and the world.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& tag) const { return gameObject_->CompareTag(tag); }

void Component::set_enabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (gameObject_) gameObject_->MarkStructureChanged();
    // The flag is already switched by now, so isActiveAndEnabled answers with the new state.
    if (gameObject_ && gameObject_->inWorld_) World::Get().OnEnabledChanged(*this);
}

PARCEL_REGISTER_TYPE(Component)

}  // namespace engine
