#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"
#include "engine/reflect/NamedEnum.h"

namespace Framework::Managers::Effect {

// A particle effect: the emitter on its own object plus the emitters of its
// direct children. Made once by the EffectManager (which parks it inactive),
// it switches itself off again when its main emitter has finished. It can
// play a sound after a delay and pull its live particles to a point.
class EffectBase : public engine::Component {
    PARCEL_TYPE(EffectBase, ::engine::Component)
public:
    enum class EffectGenerateMethod { Singleton = 0, Pool = 1, Clone = 2 };
    enum class EffectBehaviour { None = 0, MoveToTarget = 1 };

    EffectGenerateMethod effectGenerateMethod = EffectGenerateMethod::Clone;
    EffectBehaviour effectBehavoiur = EffectBehaviour::None;
    int instanceAmount = 10;
    bool playAudio = false;
    engine::Ref<engine::AudioClip> audioClip;
    float audioDelay = 0.0f;
    bool preventAudioDuplicate = true;

    static void Describe(engine::reflect::Fields<EffectBase>& f);

    // count -1: start the emitters. Otherwise emit count - 1 particles at
    // once from the main emitter and start every emitter (a count below 1
    // emits nothing).
    void Play(int count = -1);
    // Pulls the main emitter's live particles to target over duration seconds.
    void MoveToTarget(engine::Vector3 target, float duration);
    // A copy of this effect's object at (9999, 9999, 0), inactive.
    EffectBase* Clone();
    // Every emitter's start colour becomes this constant colour.
    void set_color(engine::Color color);

    // Read access for tests and tools.
    engine::ParticleSystem* mainParticleSystem() const { return particleSystem.get(); }
    const std::vector<engine::Ref<engine::ParticleSystem>>& emitters() const { return particleSystems; }
    float pullStrength() const { return targetLerp; }

protected:
    void OnCreate() override;
    void OnDestroy() override {}
    void OnUpdate() override;

private:
    // Takes the main emitter and the child emitters (the creation step's
    // first three steps); false, with one error line, when there is no main emitter.
    bool CollectEmitters();
    void PlayAudioNow();

    engine::Ref<engine::ParticleSystem> particleSystem;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
    // Modules of the main emitter; valid while particleSystem is alive.
    engine::ParticleEmission* emissionModule = nullptr;
    engine::ParticleMain* mainModule = nullptr;
    engine::Vector3 target{0, 0, 0};
    float targetLerp = 0.0f;
    bool collected_ = false;
    std::vector<engine::Particle> particleBuffer_;  // the pull's one buffer, kept between frames
};

}  // namespace Framework::Managers::Effect

template <>
struct engine::reflect::EnumNames<Framework::Managers::Effect::EffectBase::EffectGenerateMethod> {
    static constexpr const char* kNames[] = {"Singleton", "Pool", "Clone"};
};
template <>
struct engine::reflect::EnumNames<Framework::Managers::Effect::EffectBase::EffectBehaviour> {
    static constexpr const char* kNames[] = {"None", "MoveToTarget"};
};
