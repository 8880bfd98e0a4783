#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"

// The truck's projectile: copied from its template once per shot, flying
// under the physics engine until it lands, is caught or is destroyed.
class Package : public engine::Component {
    PARCEL_TYPE(Package, ::engine::Component)
public:
    engine::Ref<engine::Rigidbody> rigidBody;

    static void Describe(engine::reflect::Fields<Package>& f) { f("rigidBody", &Package::rigidBody); }

    // Stops the package where it is: a receiver that catches it calls this.
    void SlowDown();
};
