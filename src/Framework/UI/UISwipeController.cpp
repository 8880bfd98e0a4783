/*
 * Each update either drags the content or lets it coast, then applies the bounds to the result.
 * While dragging, the position is worked out from the values stored at the press, and a smoothed
 * velocity is built up on the side; after the release that velocity alone moves the content.
 * OnStart records the resting position that Reset returns to.
 */
#include "Framework/UI/UISwipeController.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/tween/Shortcuts.h"

namespace Framework::UI {

void UISwipeController::Describe(engine::reflect::Fields<UISwipeController>& f) {
    f("buttonArea", &UISwipeController::buttonArea)("contentHolder", &UISwipeController::contentHolder)(
        "maximumY", &UISwipeController::maximumY);
}

engine::Vector2 UISwipeController::currentMousePosition() {
    const engine::Vector3 p = engine::Input::mousePosition();
    return engine::Vector2(p.x / static_cast<float>(engine::Screen::width()),
                           p.y / static_cast<float>(engine::Screen::height()));
}

// Uses contentHolder without a test, so callers must check it first, as OnStart and OnUpdate do.
engine::Vector2 UISwipeController::contentPosition() const {
    const engine::Vector3 p = contentHolder->transform().localPosition();
    return engine::Vector2(p.x, p.y);
}

float UISwipeController::y() const {
    engine::RectTransform* content = contentHolder.get();
    return content ? content->transform().localPosition().y : 0.0f;
}

void UISwipeController::set_y(float value) {
    engine::RectTransform* content = contentHolder.get();
    if (!content) return;
    engine::Vector3 p = content->transform().localPosition();
    p.y = value;
    content->transform().set_localPosition(p);
}

void UISwipeController::Reset() {
    // The start height was taken from the local position, so it is restored
    // there too (not as the anchored position, which is a separate offset).
    if (engine::RectTransform* content = contentHolder.get())
        engine::tween::LocalMoveY(content->transform(), startPosition.y, 0.0f);
    target = startPosition;
}

void UISwipeController::OnStart() {
    if (!contentHolder) return;
    target = startPosition = contentPosition();
}

void UISwipeController::OnUpdate() {
    if (!_swipeEnabled || !contentHolder) return;
    const engine::Vector2 pointer = currentMousePosition();

    if (engine::Input::GetMouseButtonDown(0) && !isDragging && buttonArea) {
        const engine::Vector3 p = engine::Input::mousePosition();
        if (engine::RectTransformUtility::RectangleContainsScreenPoint(*buttonArea, engine::Vector2(p.x, p.y),
                                                                       engine::Camera::main())) {
            isDragging = true;
            downedMousePosition = pointer;
            downedContentPosition = contentPosition();
            // A touch lands where the finger is, not where the last one left
            // off: the jump to the press point is no movement of the drag.
            lastMousePosition = pointer;
        }
    }

    if (!engine::Input::GetMouseButtonUp(0) && isDragging) {
        // Measured from the press and not from the last frame, so the pull at the bounds does not
        // build up over a drag. Moving up by 0.1 of the screen height takes a content y of 100 to
        // 300.
        target = downedContentPosition + (pointer - downedMousePosition) * kScrollPerScreen;
        set_y(target.y);
        // Moves halfway to the newest speed each frame, which evens out jumps: from rest, a steady
        // 20 units per frame gives 10, then 15.
        velocity += ((pointer - lastMousePosition) * kScrollPerScreen - velocity) * 0.5f;
    } else {
        // The release frame already coasts, using the velocity left by the last drag frame.
        if (engine::Input::GetMouseButtonUp(0)) isDragging = false;
        if (std::fabs(velocity.y) < kStopSpeed) velocity.y = 0.0f;
        set_y(y() + velocity.y);
        // Friction applies after the move, so a coast starting at 10 units per frame covers about
        // 100 units in all.
        velocity *= kFriction;
    }

    // A y of -100 becomes -50. Clearing the velocity stops a coast at the bound, and a release
    // beyond it starts none.
    if (y() < 0.0f) {
        set_y(y() * 0.5f);
        velocity.y = 0.0f;
    }
    if (y() > maximumY) {
        // Averaging with the bound halves the overshoot: with a maximum of 2000, 2100 becomes
        // 2050.
        set_y((y() + maximumY) * 0.5f);
        velocity.y = 0.0f;
    }

    lastMousePosition = pointer;
}

PARCEL_REGISTER_TYPE(UISwipeController)

}  // namespace Framework::UI
