#pragma once
// What the renderer and its components ask of the canvases and of the
// immediate-mode GUI. Both belong to the UI layer, which sits above render
// and fills these in from its static initialisers; render asks through them
// without knowing what a canvas is. Each is null while no UI layer is
// linked in: nothing then lives on a canvas and there is no GUI pass.
//
// The drawing itself needs no seam: the UI layer queues its canvases as an
// Overlay producer and asks the renderables on them to DrawOnCanvas.

#include "engine/core/Math.h"

namespace engine {

class Component;
class GameObject;

// Where an object that lives on a canvas lies on the screen: a point p of
// its local space (canvas units, origin at its pivot) is at pixel
// origin + scale * p.
struct CanvasPlacement {
    Vector2 origin{0.0f, 0.0f};  // pixels (origin bottom-left) of the object's pivot
    Vector2 scale{1.0f, 1.0f};   // pixels per local unit, per axis, every scale applied
    float canvasScale = 1.0f;    // pixels per canvas unit of the canvas it lies on
    Vector2 ToScreen(Vector2 local) const { return origin + scale * local; }
};

struct CanvasPass {
    // Whether the object or an ancestor carries a canvas.
    static inline bool (*livesOnCanvas)(const GameObject& object) = nullptr;
    // The placement of an object on its canvas; false when it lives on none.
    static inline bool (*placementOf)(const GameObject& object, CanvasPlacement& out) = nullptr;
    // The canvas graphic on the object (what an animated colour tints), or null.
    static inline Component* (*graphicOf)(GameObject& object) = nullptr;
    static inline Color* (*colorOfGraphic)(Component& graphic) = nullptr;
    // The GUI pass around the OnGui moments, and whether the last one left
    // draw lists for the renderer.
    static inline void (*beginGui)() = nullptr;
    static inline void (*endGui)() = nullptr;
    static inline bool (*hasGuiDrawData)() = nullptr;

    // The forms the renderer's code uses, safe while nothing is filled in.
    static bool LivesOnCanvas(const GameObject& object) { return livesOnCanvas && livesOnCanvas(object); }
    static bool PlacementOf(const GameObject& object, CanvasPlacement& out) {
        return placementOf && placementOf(object, out);
    }
};

}  // namespace engine
