/*
 * Looks up its own and its parent's rect transforms on enabling, then recomputes the local y from
 * the parent's height on every update.
 */
#include "Framework/UI/UILocator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Framework::UI {

void UILocator::Describe(engine::reflect::Fields<UILocator>& f) { f("ratio", &UILocator::ratio); }

void UILocator::OnEnable() {
    rectTransform = GetComponent<engine::RectTransform>();
    // A change of parent is picked up only at the next enabling.
    engine::Transform* parent = transform().parent();
    parentTransform = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}

void UILocator::OnUpdate() {
    if (!rectTransform || !parentTransform) return;
    const float parentHeight = parentTransform->rect().height;
    engine::Vector3 p = transform().localPosition();
    // Ratio 0.5 under a parent 2400 high gives 0.5 * (1 - 1.25) * 1920 = -240.
    p.y = ratio * (1.0f - parentHeight / kReferenceHeight) * kReferenceHeight;
    transform().set_localPosition(p);
}

PARCEL_REGISTER_TYPE(UILocator)

}  // namespace Framework::UI
