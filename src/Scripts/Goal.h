#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

// A receiver placed in a level. The first package that enters its trigger
// volume is caught: it settles inside the receiver, the receiver cheers and
// the run scores its points: 100, or a multiple of 100 for a bonus receiver.
class Goal : public engine::Component {
    PARCEL_TYPE(Goal, ::engine::Component)
public:
    std::vector<engine::Ref<engine::GameObject>> bodies;
    engine::Ref<engine::SpriteRenderer> arrow;
    engine::Ref<engine::SpriteRenderer> nice;
    engine::Ref<engine::Transform> ring;
    engine::Ref<engine::BoxCollider> boxCollider;
    engine::Ref<engine::ParticleSystem> goalEffect;
    engine::Ref<engine::Animator> receiverAnimator;
    // A hundred times a plain receiver at most.
    static constexpr int kMaxPoints = 10000;
    int points = 100;
    // Per body, the height in that body's frame where a caught parcel comes
    // to rest, visibly inside it; a body without one uses DEFAULT_CATCH_HEIGHT.
    std::vector<float> catchHeights;

    // What a plain receiver is worth; one worth more is a bonus.
    static constexpr int PLAIN_POINTS = 100;
    static constexpr float DEFAULT_CATCH_HEIGHT = 1.0f;
    // The "NICE!" sign grows to this scale of its authored size at a catch.
    static constexpr float kSignScale = 0.5f;

    static void Describe(engine::reflect::Fields<Goal>& f);

    // Whether a package has reached this goal.
    bool reached() const { return reached_; }
    // A bonus receiver is a choice: worth more, and leaving it empty costs nothing.
    bool bonus() const { return points > PLAIN_POINTS; }
    // The size in metres of the "NICE!" sign once grown (zero without one).
    engine::Vector2 SignSize() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // Puts a caught parcel to rest inside the body that is shown.
    void SettleParcel(engine::GameObject& parcel) const;

    bool reached_ = false;
};

// Hides every body of a list and shows one of them, chosen at random. An
// empty list is an index-out-of-range error.
void ShowOneBodyAtRandom(const std::vector<engine::Ref<engine::GameObject>>& bodies);
