#pragma once
// Pointer events of the UI: what the EventSystem delivers, and the handler
// interfaces a component implements to receive them. A handler receives an
// event when its object, or the nearest of its descendants that was hit, is
// the topmost raycast target under the pointer.

#include "engine/core/Math.h"

namespace engine {

struct PointerEventData {
    Vector2 position{0, 0};       // pixels, bottom-left origin, this frame
    Vector2 pressPosition{0, 0};  // where the current (or last) press went down
    float pressTime = 0.0f;       // unscaled time at which it went down
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

// Delivered at the release to the object that received the press, wherever
// the pointer is by then.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

// Delivered when the pointer stops being over the object or any of its
// descendants.
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

}  // namespace engine
