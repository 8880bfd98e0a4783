/*
 * Runs a particle effect through its whole cycle: gather the emitters, wait inactive, play, and
 * optionally pull the particles to a point. CollectEmitters fills the emitter list once, from
 * OnCreate or from an earlier set_color. Play activates the object, starts the particles and
 * schedules the sound. MoveToTarget must come after Play, which resets the behaviour; it starts a
 * tween on targetLerp, and OnUpdate reads that value each frame to move the main emitter's
 * particles.
 */
#include "Framework/Managers/Effect/EffectBase.h"

#include <algorithm>

#include "Framework/Managers/Effect/ParticleExtension.h"
#include "Framework/Managers/Sound/SoundManager.h"
#include "Utils/DelayedCaller.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace Framework::Managers::Effect {

using engine::ParticleSystem;

void EffectBase::Describe(engine::reflect::Fields<EffectBase>& f) {
    f("effectGenerateMethod", &EffectBase::effectGenerateMethod)("effectBehavoiur", &EffectBase::effectBehavoiur)(
        "instanceAmount", &EffectBase::instanceAmount)("playAudio", &EffectBase::playAudio)(
        "audioClip", &EffectBase::audioClip)("audioDelay", &EffectBase::audioDelay)(
        "preventAudioDuplicate", &EffectBase::preventAudioDuplicate);
}

// The flag is set even when the main emitter is missing, so the search and its error line are not
// repeated by the callers that test it. In that case the list stays empty and the children are not
// gathered either.
bool EffectBase::CollectEmitters() {
    collected_ = true;
    particleSystem = gameObject().GetComponent<ParticleSystem>();
    particleSystems.clear();
    if (!particleSystem) {
        engine::Log::Error("[EffectBase] No particle system on the effect object '" + gameObject().name() + "'.");
        return false;
    }
    particleSystems.emplace_back(particleSystem);
    emissionModule = &particleSystem->emission;
    mainModule = &particleSystem->main;
    // This makes the object switch itself off once the main emitter has stopped, ready for the
    // next Play.
    ParticleExtension::SetStopAction(particleSystem.get(), engine::ParticleSystemStopAction::Disable);
    const engine::Transform& own = transform();
    // Only direct children are visited. An emitter deeper in the hierarchy is not in the list, so
    // set_color does not reach it.
    for (int i = 0; i < own.childCount(); ++i)
        if (ParticleSystem* child = own.GetChild(i)->gameObject().GetComponent<ParticleSystem>())
            particleSystems.emplace_back(child);
    return true;
}

void EffectBase::OnCreate() {
    // A colour written before the first activation has gathered them already.
    if (!collected_) CollectEmitters();
    gameObject().SetActive(false);
}

void EffectBase::Play(int count) {
    engine::GameObject& object = gameObject();
    object.SetActive(true);
    // An object that had never been active ran its creation step just now,
    // and that step switched it off again: switch it back on, or this first
    // play would run on an inactive object and never be seen.
    if (!object.activeSelf()) object.SetActive(true);
    // Ends a pull left from an earlier run, so that new particles are not drawn to the old target.
    effectBehavoiur = EffectBehaviour::None;

    if (particleSystem) {
        if (count == -1) {
            particleSystem->Play(true);
        } else {
            // A count of 5 emits 4 particles here; a count of 1 or less emits none.
            if (count > 1) particleSystem->Emit(count - 1);
            for (std::size_t pass = 1; pass < particleSystems.size(); ++pass)
                for (const auto& emitter : particleSystems)
                    if (emitter) emitter->Play(false);
        }
    }

    if (playAudio && Sound::SoundManager::Instance()) {
        // The effect may be destroyed during the delay, so the action holds a Ref and tests it
        // instead of capturing this. PlayAudioNow looks up the sound manager again for the same
        // reason.
        const engine::Ref<EffectBase> self(this);
        DelayedCaller::DelayedCall(audioDelay, engine::Action([self] {
                                       if (EffectBase* effect = self.get()) effect->PlayAudioNow();
                                   }));
    }
}

void EffectBase::PlayAudioNow() {
    Sound::SoundManager* sound = Sound::SoundManager::Instance();
    if (!sound) return;
    if (!audioClip) {
        engine::Log::Error("[EffectBase] No audioClip set on the effect '" + gameObject().name() + "'.");
        return;
    }
    sound->PlaySound(audioClip.get(), 1.0f, 1.0f, preventAudioDuplicate);
}

void EffectBase::MoveToTarget(engine::Vector3 targetPoint, float duration) {
    target = targetPoint;
    // Set back to 0 before the tween starts, since the tween runs from the current value and an
    // earlier pull may have left it at 1.
    targetLerp = 0.0f;
    effectBehavoiur = EffectBehaviour::MoveToTarget;
    engine::tween::Tweens::To(
        this, [this] { return targetLerp; }, [this](float value) { targetLerp = value; }, 1.0f, duration)
        .SetEase(engine::tween::Ease::InSine);
}

void EffectBase::OnUpdate() {
    if (effectBehavoiur != EffectBehaviour::MoveToTarget || !particleSystem) return;
    const int count = particleSystem->GetParticles(particleBuffer_);
    // The clamp keeps particles from being pushed away from the target or past it.
    const float pull = std::clamp(targetLerp, 0.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        engine::Particle& particle = particleBuffer_[static_cast<std::size_t>(i)];
        // The fraction applies to the distance still left, so steps compound over frames: at a
        // steady pull of 0.5, a particle 8 units away is 4 away after one frame and 2 after the
        // next. At 1 it lands on the target.
        particle.position += (target - particle.position) * pull;
    }
    // Particles were changed in a buffer, so they must be written back; only the first count
    // entries belong to this frame.
    particleSystem->SetParticles(particleBuffer_, count);
}

EffectBase* EffectBase::Clone() {
    engine::GameObject* copy = engine::Instantiate(gameObject());
    auto* effect = copy->GetComponent<EffectBase>();
    // Only the copy is moved, so a caller that wants it seen elsewhere has to place it.
    copy->transform().set_position(engine::Vector3(9999.0f, 9999.0f, 0.0f));
    return effect;
}

void EffectBase::set_color(engine::Color color) {
    // An effect that has never been active has not gathered its emitters yet.
    if (!collected_) CollectEmitters();
    // Entries can go empty when a child is destroyed after gathering, so each one is tested.
    for (const auto& emitter : particleSystems)
        if (emitter) ParticleExtension::SetStartColor(emitter.get(), color);
}

PARCEL_REGISTER_TYPE(EffectBase)

}  // namespace Framework::Managers::Effect
