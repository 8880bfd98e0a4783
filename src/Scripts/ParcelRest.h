#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// How a fired parcel comes to rest, so that only a moving one can knock a
// walker down. It sits on the package template beside the Package.
//
// A parcel flies until it first touches something solid; from then on it
// brakes hard (LANDED_DRAG), and as soon as it is slower than KNOCK_SPEED, or
// at the latest REST_AFTER seconds after landing, it rests: it stops, its body
// and collider are switched off, so it touches nothing any more, and FADE_AFTER
// seconds later it shrinks away and is destroyed. A parcel that a receiver
// catches settles inside it instead (SettleIn) and stays there, carried along
// with the receiver, touching nothing.
class ParcelRest : public engine::Component {
    PARCEL_TYPE(ParcelRest, ::engine::Component)
public:
    enum class State { Flying = 0, Landed = 1, Resting = 2, Caught = 3 };

    // Slower than this (units per second) a parcel is at rest.
    static constexpr float KNOCK_SPEED = 1.0f;
    // Linear drag from the first touch on: a parcel landing at 40 units a
    // second slides about two units.
    static constexpr float LANDED_DRAG = 20.0f;
    static constexpr float REST_AFTER = 1.0f;   // seconds from landing to rest, at most
    static constexpr float FADE_AFTER = 2.0f;   // seconds at rest before it fades
    static constexpr float FADE_TIME = 0.4f;    // seconds it takes to shrink away
    static constexpr float SETTLE_TIME = 0.2f;  // seconds a caught parcel takes to drop into its spot

    static void Describe(engine::reflect::Fields<ParcelRest>&) {}

    State state() const { return state_; }
    // Whether it can still touch anything (and so knock a walker down).
    bool tangible() const { return state_ == State::Flying || state_ == State::Landed; }

    // Caught: the parcel goes into the receiver's frame and drops to a spot
    // given in that frame, where it stays.
    void SettleIn(engine::Transform& frame, engine::Vector3 localSpot);

protected:
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    // Switches off the body and the collider: from now on it is only seen.
    void Freeze();
    void Rest();

    State state_ = State::Flying;
    float landedFor_ = 0.0f;
    float restingFor_ = 0.0f;
    float settleFor_ = -1.0f;  // seconds into the drop into a receiver; negative once there
    engine::Vector3 settleFrom_{0.0f};
    engine::Vector3 settleTo_{0.0f};
    engine::Vector3 scale_{1.0f};
};
