#pragma once
// Forwards the 2D contacts of its object to a callback, so that code without
// a component of its own on that object can react to them.

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/physics/Collision2D.h"

namespace Framework::Components::UtilComponents {

class ColliderEventDispatcher : public engine::Component {
    PARCEL_TYPE(ColliderEventDispatcher, ::engine::Component)
public:
    // Called with the contact data each time another 2D body starts touching
    // this object; may be absent.
    engine::Callback<void(const engine::Collision2D&)> OnCollisionEnter2DCallback;

protected:
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};

}  // namespace Framework::Components::UtilComponents
