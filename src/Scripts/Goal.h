#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

// A receiver placed in a level. The first package that enters its trigger
// volume is caught, the receiver cheers and the run scores its points: 100,
// or a multiple of 100 for a bonus receiver.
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
    int points = 100;

    static void Describe(engine::reflect::Fields<Goal>& f);

    // Whether a package has reached this goal.
    bool reached() const { return reached_; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool reached_ = false;
};

// Hides every body of a list and shows one of them, chosen at random. An
// empty list is an index-out-of-range error.
void ShowOneBodyAtRandom(const std::vector<engine::Ref<engine::GameObject>>& bodies);
