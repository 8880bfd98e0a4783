/*
 * Turns a press and its release into a click. OnPointerDown records the place and resets the
 * timer, OnUpdate runs the timer while the press lasts, and OnPointerUp checks both limits before
 * calling Click, which code may also call directly.
 */
#include "Framework/UI/UIButton.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/tween/Shortcuts.h"
#include "Framework/Managers/Sound/SoundManager.h"

namespace Framework::UI {
void UIButton::Describe(engine::reflect::Fields<UIButton>& f) {
    f("defaultBehaviour", &UIButton::defaultBehaviour)("sound", &UIButton::sound);
}

engine::Vector2 UIButton::PointerPosition() {
    const engine::Vector3 p = engine::Input::mousePosition();
    return engine::Vector2(p.x, p.y);
}

void UIButton::OnPointerDown(engine::PointerEventData&) {
    // Zero means the resting scale has not been taken yet. It is taken once, so a press during the
    // spring back cannot record a squashed scale.
    if (originScale == engine::Vector3(0, 0, 0)) originScale = transform().localScale();
    if (!_buttonEnabled) return;
    isDowned = true;
    clickedPosition = PointerPosition();
    elapsedTime = 0.0f;
    engine::CallIfSet(OnButtonDowned);
}

void UIButton::OnUpdate() {
    if (isDowned) elapsedTime += engine::Time::deltaTime();
}

void UIButton::OnPointerUp(engine::PointerEventData&) {
    if (!isDowned || !_buttonEnabled) return;
    isDowned = false;
    if (glm::distance(PointerPosition(), clickedPosition) > kMaxClickDistance || elapsedTime > kMaxClickTime) return;
    Click();
}

void UIButton::Click() {
    if (!_buttonEnabled) return;
    // A click given by code may come without any earlier press, so the scale may still have to be
    // taken here.
    if (originScale == engine::Vector3(0, 0, 0)) originScale = transform().localScale();
    if (!sound.empty()) PlayClickSound();
    if (defaultBehaviour == UIButtonBehaviour::Scale) {
        // A click during the spring back of the last one starts from the
        // squash again; the two must not fight over the scale.
        squash_.Kill();
        // Computed from the resting scale, not the current one, so quick clicks do not add up: a
        // scale of 1 goes to 0.8 each time, never to 0.64.
        transform().set_localScale(originScale * 0.8f);
        squash_ = engine::tween::Scale(transform(), originScale, 0.2f).SetEase(engine::tween::Ease::OutSine);
    }
    engine::CallIfSet(OnButtonUped);
    engine::CallIfSet(OnButtonClicked);
}

void UIButton::OnPointerExit(engine::PointerEventData&) {
    if (!_buttonEnabled) return;
    isDowned = false;
    engine::CallIfSet(OnButtonUped);
}

void UIButton::PlayClickSound() const {
    auto* manager = engine::FindObjectOfType<Managers::Sound::SoundManager>();
    if (!manager) {
        // The click itself still counts: a missing sound must not eat the input.
        engine::Log::Warning("[UIButton] No SoundManager in the scene; \"" + sound + "\" not played");
        return;
    }
    // Duplicate prevention is off, so quick repeated clicks are not dropped by the manager's
    // minimum interval.
    manager->PlaySound(sound, 1.0f, 1.0f, false);
}

PARCEL_REGISTER_TYPE(UIButton)

}  // namespace Framework::UI
