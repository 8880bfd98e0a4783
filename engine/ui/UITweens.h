#pragma once
// Anchored-position tweens of UI elements. Each has the RectTransform as its
// target object (Tweens::Kill(&rect) stops it) and as its owner (it ends
// when the element is destroyed). The single-axis forms leave the other
// axis free for others to change meanwhile.

#include "engine/core/Math.h"
#include "engine/tween/Tweens.h"

namespace engine {
class RectTransform;
}

namespace engine::tween {

Tween AnchorPos(RectTransform& rect, Vector2 endValue, float duration);
Tween AnchorPosX(RectTransform& rect, float endValue, float duration);
Tween AnchorPosY(RectTransform& rect, float endValue, float duration);

}  // namespace engine::tween
