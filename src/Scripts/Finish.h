#pragma once

#include "engine/core/Component.h"

// The finish line: the truck entering its trigger volume clears the level,
// unless the run is already lost or cleared.
class Finish : public engine::Component {
    PARCEL_TYPE(Finish, ::engine::Component)
public:
    static void Describe(engine::reflect::Fields<Finish>&) {}

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};
