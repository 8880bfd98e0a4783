#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/NamedEnum.h"

// A parked car that drives off along its own z axis once the truck comes
// within 20 units.
class ObstacleCar : public engine::Component {
    PARCEL_TYPE(ObstacleCar, ::engine::Component)
public:
    enum class State { Idle = 0, Driving = 1 };

    static constexpr float kStartDistance = 20.0f;
    static constexpr float kSpeed = 7.5f;

    State state = State::Idle;

    static void Describe(engine::reflect::Fields<ObstacleCar>& f) { f("state", &ObstacleCar::state); }

protected:
    void OnUpdate() override;
};

template <>
struct engine::reflect::EnumNames<ObstacleCar::State> {
    static constexpr const char* kNames[] = {"Idle", "Driving"};
};
