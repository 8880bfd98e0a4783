/*
 * Registers the group's fields and limits its alpha.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace engine {

void CanvasGroup::Describe(reflect::Fields<CanvasGroup>& f) {
    // Alpha goes through its setter, so a reflected value of 1.5 is stored as 1.
    f.property("alpha", &CanvasGroup::alpha, &CanvasGroup::set_alpha)("interactable", &CanvasGroup::interactable)(
        "blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void CanvasGroup::set_alpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

PARCEL_REGISTER_TYPE(CanvasGroup)

}  // namespace engine
