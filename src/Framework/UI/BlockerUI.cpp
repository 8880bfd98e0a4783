/*
 * Keeps the last short tap made while the blocker is active and replays it in Unblock. The pointer
 * handlers record the tap; Unblock switches the object off before its raycast, so the blocker
 * itself cannot be what is hit.
 */
#include "Framework/UI/BlockerUI.h"

#include <glm/geometric.hpp>

#include "Framework/UI/UIButton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Framework::UI {

void BlockerUI::OnCreate() {
    if (!requested_) gameObject().SetActive(false);
}

void BlockerUI::Block() {
    requested_ = true;
    gameObject().SetActive(true);
}

void BlockerUI::Unblock() {
    requested_ = true;
    const bool wasBlocking = gameObject().activeSelf();
    gameObject().SetActive(false);
    if (!wasBlocking || !keptTap_) return;
    const engine::Vector2 at = *keptTap_;
    // Cleared before the click, because the button's callbacks may call Block or Unblock again.
    keptTap_.reset();
    // The button drawn on top at the tap, found as a press there would find it.
    engine::Graphic* hit = engine::EventSystem::current().Raycast(at);
    // The hit graphic may be a child of the button, so its parents are climbed. The nearest
    // UIButton ends the search even when it is disabled.
    for (engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        if (auto* button = t->gameObject().GetComponent<UIButton>()) {
            if (button->isActiveAndEnabled()) button->Click();
            return;
        }
    }
}

void BlockerUI::OnPointerDown(engine::PointerEventData& eventData) { pressedAt_ = eventData.position; }

void BlockerUI::OnPointerUp(engine::PointerEventData& eventData) {
    if (glm::distance(eventData.position, pressedAt_) <= UIButton::kMaxClickDistance) keptTap_ = eventData.position;
}

PARCEL_REGISTER_TYPE(BlockerUI)

}  // namespace Framework::UI
