#pragma once
// Small changes to a particle emitter's settings. Each takes the emitter to
// change first; a null emitter is left alone.

#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"

class ParticleExtension {
public:
    ParticleExtension() = delete;

    // One burst of amount particles at time 0 (1 cycle, 0.01 s apart)
    // replaces the bursts; then one particle is emitted at once.
    static void Burst(engine::ParticleSystem* particleSystem, int amount);
    static void EnableEmission(engine::ParticleSystem* particleSystem, bool enabled);
    static void SetGravity(engine::ParticleSystem* particleSystem, float gravity);
    static void SetStartColor(engine::ParticleSystem* particleSystem, engine::Color color);
    static void SetStartLifeTime(engine::ParticleSystem* particleSystem, float startLifeTime);
    static void SetRateOverTime(engine::ParticleSystem* particleSystem, float rateOverTime);
    static void SetStartSpeedMultiplier(engine::ParticleSystem* particleSystem, float multiplier);
    static void SetStopAction(engine::ParticleSystem* particleSystem, engine::ParticleSystemStopAction stopAction);
};
