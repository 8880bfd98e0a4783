/*
 * Builds the transform tweens: each function picks the channel to animate and hands the transform,
 * end value and duration to Tweens::ToTransform. The start value is not read here but when the
 * tween starts.
 */
#include "engine/tween/Shortcuts.h"

#include "engine/core/Transform.h"

namespace engine::tween {

using detail::Channel;

Tween Move(Transform& transform, Vector3 endValue, float duration) {
    return Tweens::ToTransform(transform, Channel::Position, endValue, duration);
}

Tween LocalMove(Transform& transform, Vector3 endValue, float duration) {
    return Tweens::ToTransform(transform, Channel::LocalPosition, endValue, duration);
}

Tween LocalMoveY(Transform& transform, float endValue, float duration) {
    // The height travels in x, where the LocalY channel reads and writes its single number; y and
    // z of this vector are ignored.
    return Tweens::ToTransform(transform, Channel::LocalY, Vector3(endValue, 0.0f, 0.0f), duration);
}

Tween Scale(Transform& transform, Vector3 endValue, float duration) {
    return Tweens::ToTransform(transform, Channel::LocalScale, endValue, duration);
}

Tween Scale(Transform& transform, float uniformEndValue, float duration) {
    return Tweens::ToTransform(transform, Channel::LocalScale, Vector3(uniformEndValue), duration);
}

Tween Rotate(Transform& transform, Vector3 eulerEndValue, float duration) {
    return Tweens::ToTransform(transform, Channel::Rotation, eulerEndValue, duration);
}

Tween LocalRotate(Transform& transform, Vector3 eulerEndValue, float duration) {
    return Tweens::ToTransform(transform, Channel::LocalRotation, eulerEndValue, duration);
}

}  // namespace engine::tween
