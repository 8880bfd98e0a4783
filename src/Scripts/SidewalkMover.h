#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Goal;

// Carries a receiver back and forth along the sidewalk: its object moves
// along its own z axis from where it was placed to `distance` ahead and
// back, at `speed`, without turning. Once its receiver has caught a parcel it
// stands still for good, so the parcel stays in it. Whoever aims at it must
// lead it by its velocity.
class SidewalkMover : public engine::Component {
    PARCEL_TYPE(SidewalkMover, ::engine::Component)
public:
    engine::Ref<Goal> goal;
    // What a level file may author: a sidewalk's length, a walker's pace.
    static constexpr float kMaxDistance = 50.0f;
    static constexpr float kMaxSpeed = 10.0f;
    float distance = 6.0f;  // units from the placed spot to the far turn
    float speed = 1.5f;     // units a second

    static void Describe(engine::reflect::Fields<SidewalkMover>& f);

    // Its motion now, in world units a second; zero once it has stopped.
    engine::Vector3 velocity() const;
    // How far from the placed spot it is, from 0 to distance.
    float travelled() const { return travelled_; }

protected:
    void OnUpdate() override;

private:
    bool Stopped() const;

    float travelled_ = 0.0f;
    float direction_ = 1.0f;  // +1 out along z, -1 back
};
