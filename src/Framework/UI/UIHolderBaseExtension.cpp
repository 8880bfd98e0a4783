/*
 * Tweens the holder's brightness through its accessors, which move the fader's alpha the opposite
 * way: as brightness rises to 1, the fader's alpha falls to 0.
 */
#include "Framework/UI/UIHolderBaseExtension.h"

#include "Framework/UI/UIHolderBase.h"

namespace Framework::UI {

engine::tween::Tween UIHolderBaseExtension::DoBrightness(UIHolderBase& target, float endValue, float duration) {
    UIHolderBase* holder = &target;
    return engine::tween::Tweens::To(
               engine::Ref<engine::Object>(holder), [holder] { return holder->brightness(); },
               [holder](float value) { holder->set_brightness(value); }, endValue, duration)
        .SetEase(engine::tween::Ease::Linear)
        .SetTarget(holder);
}

}  // namespace Framework::UI
