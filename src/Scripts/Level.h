#pragma once

#include "engine/core/Component.h"

// The root component of a level template. On creation the copy moves itself
// so that its start marker lies at the origin, and hides the marker.
class Level : public engine::Component {
    PARCEL_TYPE(Level, ::engine::Component)
public:
    engine::Ref<engine::Transform> startPosition;

    static void Describe(engine::reflect::Fields<Level>& f) { f("startPosition", &Level::startPosition); }

protected:
    void OnCreate() override;
};
