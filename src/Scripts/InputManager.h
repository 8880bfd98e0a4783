#pragma once

#include <memory>

#include "Scripts/InputLimiter.h"
#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

// Turns the primary pointer into a virtual pointer that moves like a trackpad
// cursor: by the finger's movement while it is down, staying put between
// touches. Reports presses and releases, and converts the virtual pointer to
// viewport and world coordinates through an auxiliary camera. A press that
// begins on a button (such as the pause button) belongs to the button: it
// neither moves the pointer nor reports a press or its release.
class InputManager : public engine::Component {
    PARCEL_TYPE(InputManager, ::engine::Component)
public:
    static InputManager* Instance() { return instance_.get(); }

    engine::Event<> OnPressed;
    engine::Event<> OnReleased;
    std::shared_ptr<InputLimiter> inputLimiter;
    engine::Vector2 ScreenPoint{0, 0};

    engine::Vector2 ViewportPoint() const;
    void set_ViewportPoint(engine::Vector2 viewport);
    engine::Vector2 WorldPoint() const;
    void set_WorldPoint(engine::Vector2 world);

    bool isPressed() const { return isPressed_; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    static inline engine::Ref<InputManager> instance_;
    engine::Ref<engine::Camera> TempCamera;
    bool isPressed_ = false;
    bool uiPress_ = false;  // the press in progress began on a button
    engine::Vector2 lastPosition{0, 0};
};
