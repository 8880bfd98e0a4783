#pragma once

#include "Framework/GameText/GameTextSet.h"
#include "engine/core/Component.h"

// The root component of a level template. On creation the copy moves itself
// so that its start marker lies at the origin, and hides the marker.
class Level : public engine::Component {
    PARCEL_TYPE(Level, ::engine::Component)
public:
    engine::Ref<engine::Transform> startPosition;
    // How many misses the player may make in this level before the run is
    // lost: a receiver left behind empty, or a pedestrian knocked down.
    int hearts = 3;
    // The one line the play screen shows as the level starts, for the piece
    // it brings first; none: the screen's own hint.
    engine::Ref<Framework::GameText::GameTextSet> hint;

    static void Describe(engine::reflect::Fields<Level>& f) {
        f("startPosition", &Level::startPosition)("hearts", &Level::hearts)("hint", &Level::hint);
    }

protected:
    void OnCreate() override;
};
