#pragma once
// A screen-space canvas: the root of a UI hierarchy drawn over the 3D view.
// Root canvases draw in increasing sortingOrder (ties: the one made first
// draws first); inside a canvas, elements draw depth-first in child order,
// so later siblings lie on top. A canvas under another canvas is drawn in
// place as part of its parent's hierarchy; disabling it hides its subtree.
//
// The first active canvas of a world installs the overlay producer that
// queues the UI each frame, and drives the world's EventSystem from its
// per-frame step.

#include "engine/core/Component.h"

namespace engine {

class CanvasScaler;

class Canvas : public Component {
    PARCEL_TYPE(Canvas, ::engine::Component)
public:
    int sortingOrder = 0;
    // Pixels per canvas unit when the canvas has no CanvasScaler.
    float scaleFactor = 1.0f;

    static void Describe(reflect::Fields<Canvas>& f);

    // True when no ancestor carries a canvas.
    bool isRootCanvas() const;
    // The outermost canvas among this object and its ancestors.
    Canvas* rootCanvas() const;
    // Pixels per canvas unit: the root canvas's enabled scaler, or its scaleFactor.
    float pixelScale() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
};

}  // namespace engine
