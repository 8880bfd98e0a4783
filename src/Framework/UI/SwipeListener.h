#pragma once
// Reports a horizontal swipe: a release more than 30 pixels left or right of
// where the press went down. Only the release point matters: a release in
// the dead band at the top (deadzoneRatio.x of the screen height) or at the
// bottom (deadzoneRatio.y) is ignored, and neither the vertical travel nor
// the duration of the swipe counts.

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Framework::UI {

class SwipeListener : public engine::Component {
    PARCEL_TYPE(SwipeListener, ::engine::Component)
public:
    static constexpr float kMinSwipeDistance = 30.0f;  // pixels; a swipe must go further

    engine::Action OnSwipeLeft;
    engine::Action OnSwipeRight;
    // x: share of the screen height at the top, y: at the bottom, where releases are ignored.
    engine::Vector2 deadzoneRatio{0, 0};

    static void Describe(engine::reflect::Fields<SwipeListener>& f);

protected:
    void OnUpdate() override;

private:
    engine::Vector2 start{0, 0};  // pointer position at the last press
};

}  // namespace Framework::UI
