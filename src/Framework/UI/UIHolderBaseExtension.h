#pragma once

#include "engine/tween/Tweens.h"

namespace Framework::UI {

class UIHolderBase;

class UIHolderBaseExtension {
public:
    // A linear tween of the holder's brightness, with the holder as target.
    static engine::tween::Tween DoBrightness(UIHolderBase& target, float endValue, float duration);
};

}  // namespace Framework::UI
