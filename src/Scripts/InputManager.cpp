/*
 * Adds up the pointer's movement in ScreenPoint while button 0 is held. OnUpdate tells apart three
 * conditions: no press, a press that began on a button (uiPress_) and a play press (isPressed_);
 * the two flags are never set together. The viewport and world accessors keep no values of their
 * own but convert ScreenPoint through TempCamera, so setting one moves them all.
 */
#include "Scripts/InputManager.h"

#include "Framework/UI/UIButton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace {
// Whether the UI element drawn on top at the point is a button or part of one.
bool OnButton(engine::Vector2 point) {
    // The hit may be a label or picture inside a button, so its parents are searched as well.
    const engine::Graphic* hit = engine::EventSystem::current().Raycast(point);
    for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject().GetComponent<Framework::UI::UIButton>()) return true;
    return false;
}
}  // namespace

void InputManager::OnCreate() {
    instance_ = this;
    ScreenPoint = {static_cast<float>(engine::Screen::width()) * 0.5f, static_cast<float>(engine::Screen::height()) * 0.5f};
    TempCamera = gameObject().AddComponent<engine::Camera>();
    TempCamera->set_enabled(false);  // converts only; never renders
}

void InputManager::OnUpdate() {
    const engine::Vector2 pointer(engine::Input::mousePosition());
    if (engine::Input::GetMouseButton(0)) {
        // Sliding off the button does not turn this into a play press; it stays ignored until the
        // release.
        if (uiPress_) return;
        if (!isPressed_ && OnButton(pointer)) {
            uiPress_ = true;
            return;
        }
        if (!isPressed_) {
            isPressed_ = true;
            if (!OnPressed.empty()) OnPressed.Invoke();
            // Starting from the touch itself makes the first difference zero, so a touch elsewhere
            // does not make the point jump. A finger going from x 500 to 520 then adds 20.
            lastPosition = pointer;
        }
        ScreenPoint += pointer - lastPosition;
        if (inputLimiter) inputLimiter->Limit();
        lastPosition = pointer;
    } else if (uiPress_) {
        uiPress_ = false;
    } else if (isPressed_) {
        isPressed_ = false;
        if (!OnReleased.empty()) OnReleased.Invoke();
    }
}

engine::Vector2 InputManager::ViewportPoint() const {
    return engine::Vector2(TempCamera->ScreenToViewportPoint(engine::Vector3(ScreenPoint, 0.0f)));
}

void InputManager::set_ViewportPoint(engine::Vector2 viewport) {
    ScreenPoint = engine::Vector2(TempCamera->ViewportToScreenPoint(engine::Vector3(viewport, 0.0f)));
}

engine::Vector2 InputManager::WorldPoint() const {
    // set_WorldPoint uses the same depth of 10; change both together, so that a point written
    // there reads back unchanged here.
    return engine::Vector2(TempCamera->ScreenToWorldPoint(engine::Vector3(ScreenPoint, 10.0f)));
}

void InputManager::set_WorldPoint(engine::Vector2 world) {
    ScreenPoint = engine::Vector2(TempCamera->WorldToScreenPoint(engine::Vector3(world, 10.0f)));
}

PARCEL_REGISTER_TYPE(InputManager)
