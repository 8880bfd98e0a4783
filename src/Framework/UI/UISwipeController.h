#pragma once
// Vertical drag scrolling of a content panel. A press inside buttonArea
// starts a drag; while it lasts the content follows the pointer (the whole
// screen height scrolls 2000 local units). On release the content coasts on
// and slows by a factor of 0.9 per frame. Past the bounds (0 below,
// maximumY above) it is pulled back by half the overshoot each frame, also
// while dragging, so a drag past a bound shows half of the overshoot.
// Everything counts frames, not seconds. Only the content's local y changes.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Framework::UI {

class UISwipeController : public engine::Component {
    PARCEL_TYPE(UISwipeController, ::engine::Component)
public:
    static constexpr float kScrollPerScreen = 2000.0f;  // local units per screen height of pointer travel
    static constexpr float kFriction = 0.9f;            // coasting speed kept per frame
    static constexpr float kStopSpeed = 0.01f;          // below this the coast stops

    engine::Ref<engine::RectTransform> buttonArea;     // a drag may begin only on a press inside it
    engine::Ref<engine::RectTransform> contentHolder;  // the panel that scrolls
    float maximumY = 2000.0f;                          // upper bound of the content's local y; the lower is 0

    static void Describe(engine::reflect::Fields<UISwipeController>& f);

    // Puts the content back at the height it had before the first frame.
    void Reset();

    // The content's local y (setting it changes only y).
    float y() const;
    void set_y(float value);

    bool swipeEnabled() const { return _swipeEnabled; }
    void set_swipeEnabled(bool value) { _swipeEnabled = value; }

    // The pointer position as a share of the screen, 0..1 on both axes.
    static engine::Vector2 currentMousePosition();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::Vector2 contentPosition() const;

    bool isDragging = false;
    engine::Vector2 downedMousePosition{0, 0};
    engine::Vector2 lastMousePosition{0, 0};
    engine::Vector2 downedContentPosition{0, 0};
    engine::Vector2 target{0, 0};
    engine::Vector2 startPosition{0, 0};
    engine::Vector2 velocity{0, 0};  // local units per frame
    bool _swipeEnabled = true;
};

}  // namespace Framework::UI
