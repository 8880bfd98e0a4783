#pragma once

#include "engine/core/Component.h"

class Goal;
class ObstacleCar;

// A receiver hidden behind a parked car: while the car stands in front of it
// the receiver catches nothing and shows no arrow or ring; once the car has
// driven off (it starts when the truck comes near) and is clear of it, the
// receiver opens for good.
class Cover : public engine::Component {
    PARCEL_TYPE(Cover, ::engine::Component)
public:
    // Ground distance from the receiver the car must have left behind.
    static constexpr float CLEAR = 4.0f;

    engine::Ref<Goal> goal;
    engine::Ref<ObstacleCar> car;

    static void Describe(engine::reflect::Fields<Cover>& f);

    // Whether the car still hides the receiver.
    bool covered() const { return covered_; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void Show(bool open);
    bool covered_ = true;
};
