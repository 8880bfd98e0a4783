#pragma once
// Transform tweens. Each one has the transform as its target object, so
// Tweens::Kill(&transform) stops it, and the transform as its owner, so it
// ends when the transform's object is destroyed.

#include "engine/core/Math.h"
#include "engine/tween/Tweens.h"

namespace engine {
class Transform;
}

namespace engine::tween {

// World position.
Tween Move(Transform& transform, Vector3 endValue, float duration);
Tween LocalMove(Transform& transform, Vector3 endValue, float duration);
// Local height only; x and z stay free for others to change meanwhile.
Tween LocalMoveY(Transform& transform, float endValue, float duration);
// Local scale.
Tween Scale(Transform& transform, Vector3 endValue, float duration);
Tween Scale(Transform& transform, float uniformEndValue, float duration);
// World rotation, as Euler angles from the current ones, each axis turning
// the short way round.
Tween Rotate(Transform& transform, Vector3 eulerEndValue, float duration);
Tween LocalRotate(Transform& transform, Vector3 eulerEndValue, float duration);

}  // namespace engine::tween
