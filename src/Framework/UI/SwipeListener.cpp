/*
 * Remembers where button 0 went down and, on its release, turns the horizontal travel into one of
 * two callbacks.
 */
#include "Framework/UI/SwipeListener.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace Framework::UI {
void SwipeListener::Describe(engine::reflect::Fields<SwipeListener>& f) {
    f("deadzoneRatio", &SwipeListener::deadzoneRatio);
}

void SwipeListener::OnUpdate() {
    const engine::Vector3 p = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0)) start = engine::Vector2(p.x, p.y);
    if (!engine::Input::GetMouseButtonUp(0)) return;

    const float height = static_cast<float>(engine::Screen::height());
    // With a ratio of 0.1 and a height of 1920, releases above 1728 are dropped.
    if (p.y > (1.0f - deadzoneRatio.x) * height) return;
    if (p.y < deadzoneRatio.y * height) return;
    // Press at 400, release at 350: d is 50, a left swipe.
    const float d = start.x - p.x;
    if (std::fabs(d) <= kMinSwipeDistance) return;
    engine::CallIfSet(d > 0.0f ? OnSwipeLeft : OnSwipeRight);
}

PARCEL_REGISTER_TYPE(SwipeListener)

}  // namespace Framework::UI
