/*
 * Adds up frame time and flips the canvas group's alpha once the sum exceeds the period.
 */
#include "Framework/UI/CanvasGroupBlinker.h"

#include "engine/core/Time.h"

namespace Framework::UI {

void CanvasGroupBlinker::Describe(engine::reflect::Fields<CanvasGroupBlinker>& f) {
    f("time", &CanvasGroupBlinker::time);
}

void CanvasGroupBlinker::OnStart() { canvasGroup = GetComponent<engine::CanvasGroup>(); }

void CanvasGroupBlinker::OnUpdate() {
    elapsedTime += engine::Time::deltaTime();
    if (elapsedTime <= time) return;
    // Time beyond the period is dropped, so a long frame causes one flip and no catch-up.
    elapsedTime = 0.0f;
    if (engine::CanvasGroup* group = canvasGroup.get()) group->set_alpha(group->alpha() > 0.9f ? 0.0f : 1.0f);
}

PARCEL_REGISTER_TYPE(CanvasGroupBlinker)

}  // namespace Framework::UI
