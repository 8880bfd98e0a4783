/*
 * Each tween here is a getter, a setter and an end value over a RectTransform's anchored position;
 * the lambdas hold a raw pointer, and the Ref passed as owner guards its lifetime.
 */
#include "engine/ui/UITweens.h"

#include "engine/ui/RectTransform.h"

namespace engine::tween {

// The position travels as a Vector3 with z at 0 on both ends, and the setter drops z.
Tween AnchorPos(RectTransform& rect, Vector2 endValue, float duration) {
    RectTransform* r = &rect;
    return Tweens::To(
               Ref<Object>(r), [r] { return Vector3(r->anchoredPosition(), 0.0f); },
               [r](Vector3 v) { r->set_anchoredPosition(Vector2(v.x, v.y)); }, Vector3(endValue, 0.0f), duration)
        .SetTarget(r);
}

Tween AnchorPosX(RectTransform& rect, float endValue, float duration) {
    RectTransform* r = &rect;
    // Reads y afresh at every step, so an x and a y tween can run together on one element.
    return Tweens::To(
               Ref<Object>(r), [r] { return r->anchoredPosition().x; },
               [r](float x) { r->set_anchoredPosition(Vector2(x, r->anchoredPosition().y)); }, endValue, duration)
        .SetTarget(r);
}

Tween AnchorPosY(RectTransform& rect, float endValue, float duration) {
    RectTransform* r = &rect;
    return Tweens::To(
               Ref<Object>(r), [r] { return r->anchoredPosition().y; },
               [r](float y) { r->set_anchoredPosition(Vector2(r->anchoredPosition().x, y)); }, endValue, duration)
        .SetTarget(r);
}

}  // namespace engine::tween
