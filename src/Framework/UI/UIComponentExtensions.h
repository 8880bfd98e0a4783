#pragma once

#include "engine/tween/Tweens.h"

namespace Framework::UI {

class UIComponent;

class UIComponentExtensions {
public:
    // A linear tween of the screen's alpha, through the property, so each
    // step switches the screen on or off as its alpha requires. The screen
    // is the tween's target: killing the screen's tweens stops the fade.
    static engine::tween::Tween DOFade(UIComponent& target, float endValue, float duration);
};

}  // namespace Framework::UI
