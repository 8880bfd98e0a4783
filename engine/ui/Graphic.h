#pragma once
// A visible UI element (an image, a text label). Canvases walk their
// hierarchy in order each frame and ask every active, enabled graphic to
// queue its overlay quads; later siblings draw on top.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
    PARCEL_TYPE(Graphic, ::engine::Component)
public:
    Color color = Color::white();
    bool raycastTarget = true;  // receives pointer events (and blocks those behind it)

    static void Describe(reflect::Fields<Graphic>& f) {
        f("color", &Graphic::color)("raycastTarget", &Graphic::raycastTarget);
    }

    RectTransform* rectTransform() const;
    // Queues this element's quads (engine::Overlay::Draw). alpha is the
    // product of the canvas groups above it, to multiply into its colour.
    virtual void Draw(float alpha) { (void)alpha; }
};

}  // namespace engine
