/*
 * Feeds the kick's value to the deformer after a catch by its own goal.
 */
#include "Scripts/CatchSquash.h"

#include "Scripts/Goal.h"
#include "engine/core/Time.h"

void CatchSquash::Describe(engine::reflect::Fields<CatchSquash>& f) {
    f("goal", &CatchSquash::goal)("deformer", &CatchSquash::deformer)("amount", &CatchSquash::amount)(
        "duration", &CatchSquash::duration);
}

void CatchSquash::OnCatch(Goal& caught) {
    // The event reports catches of all receivers, so the object's identity is compared.
    if (&caught != goal.get()) return;
    kick_.Start(amount, duration);
    if (deformer) deformer->amount = kick_.value();
}

void CatchSquash::OnUpdate() {
    if (!kick_.active()) return;
    const float value = kick_.Advance(engine::Time::deltaTime());
    // Written even when this step ends the kick, so the deformer gets its last value.
    if (deformer) deformer->amount = value;
}

PARCEL_REGISTER_TYPE(CatchSquash)
