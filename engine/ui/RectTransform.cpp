#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

Vector2 XY(Vector3 v) { return Vector2(v.x, v.y); }

// How an element's local space (canvas units, origin at its pivot) maps to
// screen pixels: screen = origin + scale * local, per axis. rect is the
// element's rectangle in that local space.
struct Frame {
    Vector2 origin{0, 0};
    Vector2 scale{1, 1};
    Rect rect;
};

bool HoldsRootCanvas(const RectTransform& element) {
    const Canvas* canvas = element.gameObject().GetComponent<Canvas>();
    return canvas && canvas->isRootCanvas();
}

Frame Resolve(const RectTransform& element) {
    const Transform& own = element.transform();
    const Vector2 ownScale = XY(own.localScale());
    const Vector2 offset = XY(own.localPosition());

    // The nearest RectTransform above; plain transforms in between only scale.
    Vector2 between{1, 1};
    const RectTransform* parent = nullptr;
    for (const Transform* t = own.parent(); t; t = t->parent()) {
        if ((parent = t->gameObject().GetComponent<RectTransform>())) break;
        between *= XY(t->localScale());
    }

    Frame parentFrame;
    Vector2 size;
    Vector2 pivotInParent;
    if (parent && !HoldsRootCanvas(element)) {
        parentFrame = Resolve(*parent);
        const Rect& p = parentFrame.rect;
        const Vector2 anchorLow = Vector2(p.x, p.y) + element.anchorMin * Vector2(p.width, p.height);
        const Vector2 anchorHigh = Vector2(p.x, p.y) + element.anchorMax * Vector2(p.width, p.height);
        size = (anchorHigh - anchorLow) + element.sizeDelta();
        pivotInParent = anchorLow + (anchorHigh - anchorLow) * element.pivot + element.anchoredPosition() + offset;
    } else {
        // At the top: the screen, in canvas units, with its origin at the
        // bottom-left. A root canvas covers all of it.
        const float pixels = element.canvasScale();
        parentFrame.scale = Vector2(pixels, pixels);
        const Vector2 screen = Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / pixels;
        if (HoldsRootCanvas(element)) {
            size = screen;
            pivotInParent = screen * element.pivot;
        } else {
            const Vector2 anchorLow = element.anchorMin * screen;
            const Vector2 anchorHigh = element.anchorMax * screen;
            size = (anchorHigh - anchorLow) + element.sizeDelta();
            pivotInParent = anchorLow + (anchorHigh - anchorLow) * element.pivot + element.anchoredPosition() + offset;
        }
    }

    Frame frame;
    frame.origin = parentFrame.origin + parentFrame.scale * between * pivotInParent;
    frame.scale = parentFrame.scale * between * ownScale;
    frame.rect = Rect{-element.pivot.x * size.x, -element.pivot.y * size.y, size.x, size.y};
    return frame;
}

}  // namespace

void RectTransform::Describe(reflect::Fields<RectTransform>& f) {
    f("anchorMin", &RectTransform::anchorMin)("anchorMax", &RectTransform::anchorMax)("pivot", &RectTransform::pivot)
        .property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition)
        .property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta);
}

Rect RectTransform::rect() const { return Resolve(*this).rect; }

Rect RectTransform::screenRect() const {
    const Frame frame = Resolve(*this);
    float x0 = frame.origin.x + frame.scale.x * frame.rect.x;
    float x1 = x0 + frame.scale.x * frame.rect.width;
    float y0 = frame.origin.y + frame.scale.y * frame.rect.y;
    float y1 = y0 + frame.scale.y * frame.rect.height;
    // A negative scale mirrors the element; its rectangle stays the same area.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

float RectTransform::canvasScale() const {
    const Canvas* c = canvas();
    return c ? c->pixelScale() : 1.0f;
}

RectTransform* RectTransform::parentRect() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* rect = t->gameObject().GetComponent<RectTransform>()) return rect;
    return nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

bool RectTransform::PlacementOf(const GameObject& object, CanvasPlacement& out) {
    const Canvas* canvas = object.GetComponentInParent<Canvas>();
    if (!canvas) return false;
    out = CanvasPlacement{};
    out.canvasScale = canvas->pixelScale();
    // Plain transforms between the object and the nearest element move and scale it in that element's units.
    std::vector<const Transform*> plain;
    const RectTransform* element = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if ((element = t->gameObject().GetComponent<RectTransform>())) break;
        plain.push_back(t);
    }
    if (element) {
        const Frame frame = Resolve(*element);
        out.origin = frame.origin;
        out.scale = frame.scale;
    } else {
        out.scale = Vector2(out.canvasScale, out.canvasScale);  // the screen, in canvas units
    }
    for (auto it = plain.rbegin(); it != plain.rend(); ++it) {
        out.origin += out.scale * XY((*it)->localPosition());
        out.scale *= XY((*it)->localScale());
    }
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera*) {
    return rect.screenRect().Contains(screenPoint);
}

PARCEL_REGISTER_TYPE(RectTransform)

// Renderables on a canvas (particles, trails) are placed by it.
namespace {
const bool kCanvasPlacementFilled = [] {
    CanvasPass::livesOnCanvas = [](const GameObject& object) { return object.GetComponentInParent<Canvas>() != nullptr; };
    CanvasPass::placementOf = &RectTransform::PlacementOf;
    return true;
}();
}  // namespace

}  // namespace engine
