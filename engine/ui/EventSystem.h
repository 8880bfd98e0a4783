#pragma once
// Delivers the primary pointer to the UI. Each frame it finds the topmost
// raycast-target graphic under the pointer (the one drawn last; graphics
// under a canvas group that does not block raycasts are passed over) and:
//   - on a press, sends pointer down to the nearest object, from the hit
//     object up through its ancestors, that handles it, and remembers the
//     nearest pointer-up handler for the release;
//   - on a release, sends pointer up to that remembered object;
//   - when the object under the pointer changes, sends pointer exit to every
//     object that the pointer has left: the old object and its ancestors up
//     to the first one that still contains the new object.
// Anything drawn on top that is a raycast target, such as a full-screen
// input blocker, hides everything below it. Only active, enabled components
// receive events; an exception thrown by a handler is logged and the frame
// goes on.
//
// One per world, made on first use; the world's canvases drive it from
// their per-frame step, once per frame.

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

class EventSystem final : public WorldExtension {
public:
    static EventSystem& current();

    // Reads this frame's pointer and delivers its events; later calls in the
    // same frame do nothing.
    void Process();

    // The topmost raycast-target graphic under the screen point, or null.
    Graphic* Raycast(Vector2 screenPoint) const;
    // True when, at the last processed frame, the pointer was over a raycast target.
    bool IsPointerOverGameObject() const { return hovered_.alive(); }
    GameObject* hoveredObject() const { return hovered_.get(); }
    // The object that will receive the pointer up of the press in progress.
    GameObject* pressedObject() const { return pressed_.get(); }
    const PointerEventData& pointerEventData() const { return data_; }

private:
    void SendExits(GameObject& left, const GameObject* entered);

    std::int64_t lastFrame_ = -1;
    Ref<GameObject> hovered_;
    Ref<GameObject> pressed_;
    PointerEventData data_;
    std::vector<Ref<GameObject>> exitChain_;  // reused between frames
};

}  // namespace engine
