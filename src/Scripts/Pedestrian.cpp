/*
 * Moves a walker along its beat until a contact ends it. OnUpdate works only in the Walking state,
 * and OnCollisionEnter sets Dead, which nothing here reverses. The fall is announced through a
 * static event shared by all walkers, so listeners tell them apart by the first argument.
 */
#include "Scripts/Pedestrian.h"

#include "Framework/Managers/Sound/SoundManager.h"
#include "Scripts/Goal.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/core/Transform.h"

using Framework::Managers::Sound::SoundManager;

void Pedestrian::Describe(engine::reflect::Fields<Pedestrian>& f) {
    f("state", &Pedestrian::state)("bodies", &Pedestrian::bodies)("boxCollider", &Pedestrian::boxCollider)(
        "animator", &Pedestrian::animator)("speed", &Pedestrian::speed, {0.0f, kMaxSpeed})(
        "distance", &Pedestrian::distance, {0.0f, kMaxDistance});
}

void Pedestrian::OnCreate() { ShowOneBodyAtRandom(bodies); }

void Pedestrian::OnUpdate() {
    if (state != State::Walking) return;
    const float step = speed * engine::Time::deltaTime();
    transform().Translate(engine::Vector3(0.0f, 0.0f, step), engine::Space::Self);
    walked += step;
    // At speed 1 and distance 10 it turns after about ten seconds. The half turn reverses its own
    // z axis, so the same forward step leads back.
    if (walked > distance) {
        walked = 0.0f;
        transform().Rotate(engine::Vector3(0.0f, 180.0f, 0.0f), engine::Space::Self);
    }
}

void Pedestrian::OnCollisionEnter(const engine::Collision& collision) {
    // Read before the state changes, so that further contacts with a fallen walker do not announce
    // it again; listeners already see it as Dead.
    const bool wasWalking = state == State::Walking;
    if (boxCollider) boxCollider->set_enabled(false);
    if (animator) animator->Play("Death");
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySoundAt("Hurt", transform().position());
        sound->PlaySoundAt("Hit", transform().position());
    }
    state = State::Dead;
    if (wasWalking && !OnKnockedDown.empty()) OnKnockedDown.Invoke(*this, collision.gameObject());
}

PARCEL_REGISTER_TYPE(Pedestrian)
