#pragma once

#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Animator.h"
#include "engine/reflect/NamedEnum.h"

// A walker that paces back and forth along its own z axis and is knocked
// down by any contact.
class Pedestrian : public engine::Component {
    PARCEL_TYPE(Pedestrian, ::engine::Component)
public:
    enum class State { Walking = 0, Dead = 1 };

    // A walker was knocked down; the second argument is what hit it.
    static inline engine::Event<Pedestrian&, engine::GameObject&> OnKnockedDown;

    State state = State::Walking;
    std::vector<engine::Ref<engine::GameObject>> bodies;
    engine::Ref<engine::BoxCollider> boxCollider;
    engine::Ref<engine::Animator> animator;
    // What a level file may author: a walker's pace, the length of its beat.
    static constexpr float kMaxSpeed = 10.0f;
    static constexpr float kMaxDistance = 50.0f;
    float speed = 1.0f;
    float distance = 10.0f;

    static void Describe(engine::reflect::Fields<Pedestrian>& f);

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    float walked = 0.0f;
};

template <>
struct engine::reflect::EnumNames<Pedestrian::State> {
    static constexpr const char* kNames[] = {"Walking", "Dead"};
};
