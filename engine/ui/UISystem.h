#pragma once
// The UI state a world keeps: its enabled canvases, and the walk over their
// graphics in draw order that both drawing and pointer raycasts use, so the
// element drawn on top is always the one that receives the pointer.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine::ui_detail {

class UISystem final : public WorldExtension {
public:
    static UISystem& Get() { return World::Get().Extension<UISystem>(); }

    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);

    // Calls visit(graphic, alpha, raycastable) for every active, enabled
    // graphic of every active root canvas, in draw order. alpha is the
    // product of the canvas groups above the graphic (its own object's
    // included); raycastable is false under a group that does not block
    // raycasts.
    template <class Visit>
    void ForEachGraphic(Visit&& visit) {
        auto none = [](Renderable&, float) {};
        ForEachDrawn(visit, none);
    }
    // The same walk, also calling visitRenderable(renderable, alpha) for
    // every active, enabled renderable (particle systems, trails) in its
    // place among the graphics: what the canvases draw.
    template <class Visit, class VisitRenderable>
    void ForEachDrawn(Visit&& visit, VisitRenderable&& visitRenderable) {
        SortRoots();
        for (Canvas* canvas : sorted_) Walk(canvas->gameObject(), 1.0f, true, visit, visitRenderable);
    }

    // Installs, once per process, the overlay producer that draws the
    // current world's canvases.
    static void EnsureOverlayProducer();

private:
    void SortRoots();

    // What a component is to the walk. Read from its reflected type and its
    // bases: a few pointer comparisons, where a dynamic_cast per kind and
    // component was the larger part of a pointer raycast.
    enum class Kind { Other, Group, Canvas, Graphic, Renderable };
    static Kind KindOf(const Component& c) {
        for (const reflect::TypeInfo* type = &c.GetType(); type; type = type->base()) {
            if (type == &Graphic::StaticType()) return Kind::Graphic;
            if (type == &Renderable::StaticType()) return Kind::Renderable;
            if (type == &CanvasGroup::StaticType()) return Kind::Group;
            if (type == &Canvas::StaticType()) return Kind::Canvas;
        }
        return Kind::Other;
    }

    template <class Visit, class VisitRenderable>
    static void Walk(GameObject& object, float alpha, bool raycastable, Visit& visit, VisitRenderable& visitRenderable) {
        if (!object.activeSelf()) return;
        const auto& components = object.components();
        for (const auto& c : components) {
            const Kind kind = KindOf(*c);
            if (kind == Kind::Group) {
                auto& group = static_cast<CanvasGroup&>(*c);
                if (!group.enabled()) continue;
                alpha *= group.alpha();
                raycastable = raycastable && group.blocksRaycasts;
            } else if (kind == Kind::Canvas) {
                if (!c->enabled()) return;
            }
        }
        for (std::size_t i = 0; i < object.components().size(); ++i) {
            Component* c = object.components()[i].get();
            if (!c->enabled()) continue;
            const Kind kind = KindOf(*c);
            if (kind == Kind::Graphic)
                visit(static_cast<Graphic&>(*c), alpha, raycastable);
            else if (kind == Kind::Renderable)
                visitRenderable(static_cast<Renderable&>(*c), alpha);
        }
        Transform& t = object.transform();
        for (int i = 0; i < t.childCount(); ++i)
            Walk(t.GetChild(i)->gameObject(), alpha, raycastable, visit, visitRenderable);
    }

    std::vector<Canvas*> canvases_;  // enabled and active, in enabling order
    std::vector<Canvas*> sorted_;    // root canvases in draw order (reused each frame)
};

}  // namespace engine::ui_detail
