/*
 * Reduces a screen's visibility to its canvas group's alpha and keeps the object's active state in
 * step with it. The visibility accessors go through the alpha ones, and both find the group
 * through group(), which prefers the wired reference.
 */
#include "Framework/UI/UIComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Framework::UI {

void UIComponent::Describe(engine::reflect::Fields<UIComponent>& f) { f("canvasGroup", &UIComponent::canvasGroup); }

void UIComponent::Hide() {
    if (OnClosed) OnClosed();
}

engine::CanvasGroup* UIComponent::group() const {
    if (engine::CanvasGroup* authored = canvasGroup.get()) return authored;
    // Not wired in the scene: the group on the screen's own object carries it.
    return GetComponent<engine::CanvasGroup>();
}

float UIComponent::alpha() const {
    const engine::CanvasGroup* g = group();
    return g ? g->alpha() : 0.0f;
}

// The active state follows the value passed in, even when there is no group to store it. SetActive
// is called only on a real change: going from 0.3 to 0.6 leaves an active object alone.
void UIComponent::set_alpha(float value) {
    if (engine::CanvasGroup* g = group()) g->set_alpha(value);
    engine::GameObject& object = gameObject();
    if (value <= 0.0f && object.activeSelf())
        object.SetActive(false);
    else if (value > 0.0f && !object.activeSelf())
        object.SetActive(true);
}

bool UIComponent::visible() const { return alpha() > 0.99f; }

void UIComponent::set_visible(bool value) { set_alpha(value ? 1.0f : 0.0f); }

float UIComponent::x() const { return transform().localPosition().x; }

void UIComponent::set_x(float value) {
    // The whole position is read and written back so that the other two coordinates keep their
    // values.
    engine::Vector3 p = transform().localPosition();
    p.x = value;
    transform().set_localPosition(p);
}

float UIComponent::y() const { return transform().localPosition().y; }

void UIComponent::set_y(float value) {
    engine::Vector3 p = transform().localPosition();
    p.y = value;
    transform().set_localPosition(p);
}

}  // namespace Framework::UI
