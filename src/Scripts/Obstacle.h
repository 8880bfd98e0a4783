#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"

// A prop that stands still until something touches it, then falls under
// gravity; the first package that hits it plays a sound.
class Obstacle : public engine::Component {
    PARCEL_TYPE(Obstacle, ::engine::Component)
public:
    engine::Ref<engine::Rigidbody> rigidbody;

    static void Describe(engine::reflect::Fields<Obstacle>& f) { f("rigidbody", &Obstacle::rigidbody); }

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    bool hitTriggered = false;
};
