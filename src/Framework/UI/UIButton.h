#pragma once
// The system's button. It turns the event system's pointer down, up and exit
// into three callbacks. A release is a click when the press began while the
// button was enabled, the pointer did not leave the element in between, and
// the release comes at most 50 pixels from where the press went down and at
// most 0.5 s of scaled game time after it (both limits inclusive). A click
// plays the button's sound and, with the Scale behaviour, squashes the
// element to 0.8 of its resting scale and lets it spring back.

#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/PointerEvents.h"
#include "engine/reflect/NamedEnum.h"

namespace Framework::UI {

class UIButton : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerExitHandler {
    PARCEL_TYPE(UIButton, ::engine::Component)
public:
    enum class UIButtonBehaviour { None = 0, Scale = 1 };

    static constexpr float kMaxClickDistance = 50.0f;  // pixels
    static constexpr float kMaxClickTime = 0.5f;       // seconds of scaled game time

    UIButtonBehaviour defaultBehaviour = UIButtonBehaviour::None;
    std::string sound;  // a name known to the sound manager; "" is silent
    engine::Action OnButtonDowned;
    engine::Action OnButtonUped;    // on a click, and when the pointer leaves the element
    engine::Action OnButtonClicked;

    static void Describe(engine::reflect::Fields<UIButton>& f);

    bool buttonEnabled() const { return _buttonEnabled; }
    void set_buttonEnabled(bool value) { _buttonEnabled = value; }

    // The event data is not read: positions come from the pointer itself.
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;

    // A click given by code, as a release that passed the click rule gives
    // it (sound, squash, callbacks); nothing while disabled. A tap kept by
    // the input blocker during a transition arrives this way.
    void Click();

protected:
    void OnUpdate() override;

private:
    static engine::Vector2 PointerPosition();
    void PlayClickSound() const;

    engine::Vector3 originScale{0, 0, 0};  // the resting scale, taken at the first press
    bool isDowned = false;
    float elapsedTime = 0.0f;
    engine::Vector2 clickedPosition{0, 0};
    bool _buttonEnabled = true;
    engine::tween::Tween squash_;  // the spring back of the last click
};

}  // namespace Framework::UI

template <>
struct engine::reflect::EnumNames<Framework::UI::UIButton::UIButtonBehaviour> {
    static constexpr const char* kNames[] = {"None", "Scale"};
};
