/*
 * Fades a music player by tweening its volume through the player's own getter and setter.
 */
#include "Framework/Components/UtilComponents/BGMPlayerUtils.h"

#include "Framework/Components/UtilComponents/BGMPlayer.h"

namespace Framework::Components::UtilComponents {

engine::tween::Tween BGMPlayerUtils::DOFade(BGMPlayer* target, float endValue, float duration) {
    // Both lambdas dereference target unchecked, so it must not be null.
    return engine::tween::Tweens::To(
               engine::Ref<engine::Object>(target), [target] { return target->volume(); },
               [target](float value) { target->set_volume(value); }, endValue, duration)
        .SetTarget(target);
}

}  // namespace Framework::Components::UtilComponents
