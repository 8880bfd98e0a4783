#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ObstacleCar;
class Pedestrian;

// Makes a walker who crosses the road wait on the sidewalk for the traffic:
// it does not step onto the road while the truck would reach its crossing
// before it is across, nor while a car along the road has yet to pass it
// (a parked one may drive off at any moment, and fast), and goes on once
// they have passed. A walker already on the road keeps walking; it started
// only when it had the time to get across. The road's centre line is the
// level's z = 0.
class KerbWait : public engine::Component {
    PARCEL_TYPE(KerbWait, ::engine::Component)
public:
    // The sidewalk begins this far from the centre line.
    static constexpr float KERB = 3.3f;
    // Room kept between the truck and the walker, ahead and behind, in units along the road.
    static constexpr float CLEARANCE = 4.0f;
    // A car along the road this far behind the crossing, or nearer, holds the walker.
    static constexpr float CAR_WATCH = 40.0f;

    engine::Ref<Pedestrian> walker;

    static void Describe(engine::reflect::Fields<KerbWait>& f);

    bool waiting() const { return waiting_; }

protected:
    void OnUpdate() override;

private:
    bool CarComing(engine::Vector3 at, float across);

    bool waiting_ = false;
    bool carsFound_ = false;
    std::vector<engine::Ref<ObstacleCar>> cars_;  // of the walker's level, along the road
    float speed_ = 0.0f;  // the walker's own speed, kept while it waits
};
