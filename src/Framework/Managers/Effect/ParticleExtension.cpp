/*
 * Wraps single writes to a particle system's main and emission settings behind a null check, so
 * callers can pass an emitter they have not tested. The functions keep no state of their own and
 * can be called in any order.
 */
#include "Framework/Managers/Effect/ParticleExtension.h"

void ParticleExtension::Burst(engine::ParticleSystem* particleSystem, int amount) {
    if (!particleSystem) return;
    const float count = static_cast<float>(amount);
    // The range has equal ends, so the count is fixed: an amount of 20 becomes 20 to 20. Assigning
    // one element drops whatever bursts were set before.
    particleSystem->emission.bursts.assign(1, engine::ParticleBurst(0.0f, engine::ParticleRange(count, count), 1, 0.01f));
    particleSystem->Emit(1);
}

// Switches only the emission flag; the configured rate and bursts keep their values.
void ParticleExtension::EnableEmission(engine::ParticleSystem* particleSystem, bool enabled) {
    if (particleSystem) particleSystem->emission.enabled = enabled;
}

void ParticleExtension::SetGravity(engine::ParticleSystem* particleSystem, float gravity) {
    if (particleSystem) particleSystem->main.gravityModifier = gravity;
}

void ParticleExtension::SetStartColor(engine::ParticleSystem* particleSystem, engine::Color color) {
    // The single colour replaces the whole start colour setting, including a range set earlier.
    if (particleSystem) particleSystem->main.startColor = engine::ParticleColorRange(color);
}

void ParticleExtension::SetStartLifeTime(engine::ParticleSystem* particleSystem, float startLifeTime) {
    if (particleSystem) particleSystem->main.startLifetime = engine::ParticleRange(startLifeTime);
}

void ParticleExtension::SetRateOverTime(engine::ParticleSystem* particleSystem, float rateOverTime) {
    if (particleSystem) particleSystem->emission.rateOverTime = rateOverTime;
}

void ParticleExtension::SetStartSpeedMultiplier(engine::ParticleSystem* particleSystem, float multiplier) {
    if (particleSystem) particleSystem->main.startSpeedMultiplier = multiplier;
}

void ParticleExtension::SetStopAction(engine::ParticleSystem* particleSystem,
                                      engine::ParticleSystemStopAction stopAction) {
    if (particleSystem) particleSystem->main.stopAction = stopAction;
}
