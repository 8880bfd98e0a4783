#pragma once
// The music player's fade: a tween of its volume.

#include "engine/tween/Tweens.h"

namespace Framework::Components::UtilComponents {

class BGMPlayer;

class BGMPlayerUtils {
public:
    // Tweens target's volume from its current value to endValue over duration
    // seconds of game time, with the default ease; the tween's target is
    // target. An earlier fade of the same player keeps running.
    static engine::tween::Tween DOFade(BGMPlayer* target, float endValue, float duration);
};

}  // namespace Framework::Components::UtilComponents
