/*
 * Sets up a receiver and carries out its catch from start to finish. OnCreate checks the points,
 * starts the arrow's loop and leaves at most one body visible, which SettleParcel later looks for
 * to place the parcel. OnTriggerEnter then marks the receiver reached, settles the parcel, swaps
 * the markers for the sign, adds the score and finally tells the OnCatch listeners, who therefore
 * find the score already counted.
 */
#include "Scripts/Goal.h"

#include <stdexcept>
#include <string>

#include "Framework/Managers/Sound/SoundManager.h"
#include "Scripts/GameController.h"
#include "Scripts/Package.h"
#include "Scripts/ParcelRest.h"
#include "Scripts/PlayEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"

using Framework::Managers::Sound::SoundManager;

void Goal::Describe(engine::reflect::Fields<Goal>& f) {
    f("bodies", &Goal::bodies)("arrow", &Goal::arrow)("nice", &Goal::nice)("ring", &Goal::ring)(
        "boxCollider", &Goal::boxCollider)("goalEffect", &Goal::goalEffect)("receiverAnimator",
                                                                              &Goal::receiverAnimator)(
        "points", &Goal::points)("catchHeights", &Goal::catchHeights);
}

void ShowOneBodyAtRandom(const std::vector<engine::Ref<engine::GameObject>>& bodies) {
    for (auto& body : bodies)
        if (body) body->SetActive(false);
    const int index = engine::Random::Range(0, static_cast<int>(bodies.size()));
    // With an empty list the size is 0, so no index passes this check and the call throws.
    if (index < 0 || index >= static_cast<int>(bodies.size()))
        throw std::out_of_range("index out of range: no body to show");
    if (auto& chosen = bodies[static_cast<std::size_t>(index)]) chosen->SetActive(true);
}

void Goal::OnCreate() {
    // 250 fails on the remainder, 0 on the lower bound and 10100 on the upper one.
    if (points < 100 || points > kMaxPoints || points % 100 != 0) {
        // The score counts in hundreds; a level file's typo must not skew it.
        engine::Log::Error("[Goal] '" + gameObject().name() + "' has points " + std::to_string(points) +
                           "; a receiver is worth a positive multiple of 100 up to " + std::to_string(kMaxPoints) +
                           ", so it scores 100.");
        points = 100;
    }
    if (arrow) {
        engine::tween::LocalMoveY(arrow->transform(), 3.6f, 0.4f)
            .SetEase(engine::tween::Ease::Linear)
            .SetLoops(-1, engine::tween::LoopType::Restart);
    }
    if (nice) nice->gameObject().SetActive(false);
    ShowOneBodyAtRandom(bodies);
}

void Goal::OnDestroy() {
    // The arrow's tween loops without end, so it has to be stopped here or it would go on driving
    // a transform that is going away.
    if (arrow) engine::tween::Tweens::Kill(&arrow->transform(), false);
}

void Goal::SettleParcel(engine::GameObject& parcel) const {
    ParcelRest* rest = parcel.GetComponent<ParcelRest>();
    if (!rest) return;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        engine::GameObject* body = bodies[i].get();
        if (!body || !body->activeSelf()) continue;
        // Heights are matched to bodies by index: with two heights, a third body falls back to the
        // default.
        const float height = i < catchHeights.size() ? catchHeights[i] : DEFAULT_CATCH_HEIGHT;
        rest->SettleIn(body->transform(), engine::Vector3(0.0f, height, 0.0f));
        return;
    }
    // Reached when no body is active, for instance when the one chosen at random was an empty
    // entry; the parcel then rests in the receiver's own frame.
    rest->SettleIn(transform(), engine::Vector3(0.0f, DEFAULT_CATCH_HEIGHT, 0.0f));
}

void Goal::OnTriggerEnter(engine::Collider& other) {
    Package* package = other.gameObject().GetComponent<Package>();
    if (!package) return;
    // Taken before reached_ is set, so that OnCatch goes out once for this receiver even if
    // another package enters.
    const bool first = !reached_;
    reached_ = true;
    package->SlowDown();
    SettleParcel(package->gameObject());
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySoundAt("Pop", transform().position());
    if (goalEffect) goalEffect->Play();
    if (ring) ring->gameObject().SetActive(false);
    if (arrow) arrow->gameObject().SetActive(false);
    if (boxCollider) boxCollider->set_enabled(false);
    if (nice) {
        // Starting from zero lets the sign grow out of nothing to kSignScale.
        nice->transform().set_localScale(engine::Vector3(0.0f));
        nice->gameObject().SetActive(true);
        engine::tween::Scale(nice->transform(), kSignScale, 0.2f).SetEase(engine::tween::Ease::OutSine);
    }
    if (receiverAnimator) receiverAnimator->Play("Cheering");
    if (GameController* controller = GameController::Instance())
        controller->AddScore(points);
    else
        engine::Log::Error("[Goal] No GameController; '" + gameObject().name() + "' scores nothing.");
    if (first && !PlayEvents::OnCatch.empty()) PlayEvents::OnCatch.Invoke(*this);
}

engine::Vector2 Goal::SignSize() const {
    if (!nice) return engine::Vector2(0.0f);
    const engine::Transform* parent = nice->transform().parent();
    // Uses the final scale, not the current one, because the sign is still growing from zero when
    // OnCatch listeners run. A sign authored 4 by 2 under a parent of scale 1 gives 2 by 1. The
    // parent's y scale serves both axes, which assumes it is scaled evenly.
    return nice->size * (kSignScale * (parent ? parent->lossyScale().y : 1.0f));
}

PARCEL_REGISTER_TYPE(Goal)
