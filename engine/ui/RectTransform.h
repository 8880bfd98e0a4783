#pragma once
// The layout rectangle of a UI element, beside its Transform. The element's
// rectangle is placed inside its parent's (or, at the top, its canvas's)
// by anchors, pivot, anchored position and size, in canvas units; the
// canvas scaler turns canvas units into screen pixels. The Transform's local
// scale (and its ancestors') scales the element about its pivot, so scale
// tweens of UI elements work as they do on 3D objects; the x and y of its
// local position move the pivot further, in the parent's canvas units, so
// position tweens and the x / y of screens work too.
//
// A root canvas's rectangle is the whole screen (its anchors and size are
// ignored). An element with no RectTransform above it is placed inside the
// screen, in canvas units.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasPass.h"

namespace engine {

class Canvas;
class GameObject;

class RectTransform : public Component {
    PARCEL_TYPE(RectTransform, ::engine::Component)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};

    static void Describe(reflect::Fields<RectTransform>& f);

    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void set_anchoredPosition(Vector2 position) { anchoredPosition_ = position; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(Vector2 size) { sizeDelta_ = size; }

    // The element's rectangle in its own canvas units, relative to its pivot.
    Rect rect() const;
    // The element's rectangle on the screen, in pixels with the origin at the
    // bottom-left, with every scale applied.
    Rect screenRect() const;
    // Pixels per canvas unit of the canvas this element is drawn on.
    float canvasScale() const;
    // The nearest RectTransform among the ancestors, or null.
    RectTransform* parentRect() const;
    // The canvas the element is drawn on (the nearest ancestor Canvas), or null.
    Canvas* canvas() const;

    // The placement of an object on its canvas, false when neither it nor an
    // ancestor carries a Canvas. An object with a RectTransform is placed by
    // it (anchors, anchored position, pivot, scales); one without is placed
    // at the x, y of its local position inside the nearest element above it.
    static bool PlacementOf(const GameObject& object, CanvasPlacement& out);

private:
    Vector2 anchoredPosition_{0.0f, 0.0f};
    Vector2 sizeDelta_{100.0f, 100.0f};
};

// Screen-point tests against a UI element's rectangle.
class RectTransformUtility {
public:
    // True when the screen point (pixels, bottom-left origin) lies inside the
    // element's screen rectangle. The camera is that of a world-space canvas;
    // screen-space canvases pass null.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera = nullptr);
};

}  // namespace engine
