#pragma once
// The UI state a world keeps: its enabled canvases, and the walk over their
// graphics in draw order that both drawing and pointer raycasts use, so the
// element drawn on top is always the one that receives the pointer.

#include <cstdint>
#include <unordered_map>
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
    // graphic of every active root canvas, in draw order, and
    // visitRenderable(renderable, alpha) for every active, enabled
    // renderable (particle systems, trails) in its place among them: what
    // the canvases draw. alpha is the product of the canvas groups above the
    // element (its own object's included); raycastable is false under a
    // group that does not block raycasts.
    template <class Visit, class VisitRenderable>
    void ForEachDrawn(Visit&& visit, VisitRenderable&& visitRenderable) {
        SortRoots();
        auto enterGroup = [](Drawn state, const CanvasGroup& group) {
            return Drawn{state.alpha * group.alpha(), state.raycastable && group.blocksRaycasts};
        };
        auto graphic = [&](Graphic& g, Drawn state) { visit(g, state.alpha, state.raycastable); };
        auto renderable = [&](Renderable& r, Drawn state) { visitRenderable(r, state.alpha); };
        for (Canvas* canvas : sorted_) Walk(canvas->gameObject(), Drawn{}, enterGroup, graphic, renderable);
    }

    // The topmost graphic that is a raycast target, not under a group that
    // lets raycasts through, and for which hits(graphic) is true; or null.
    // Reads each canvas's targets from its cache.
    template <class Hits>
    Graphic* TopmostTarget(Hits&& hits) {
        SortRoots();
        for (auto canvas = sorted_.rbegin(); canvas != sorted_.rend(); ++canvas) {
            const RaycastTargets& cache = TargetsOf(**canvas);
            for (auto t = cache.targets.rbegin(); t != cache.targets.rend(); ++t)
                if (t->graphic->raycastTarget && cache.Blocks(t->group) && hits(*t->graphic)) return t->graphic;
        }
        return nullptr;
    }

    // Installs, once per process, the overlay producer that draws the
    // current world's canvases.
    static void EnsureOverlayProducer();

    void ForgetComponents(const std::function<bool(const Component&)>& leaving) override;

private:
    void SortRoots();

    struct Drawn {
        float alpha = 1.0f;
        bool raycastable = true;
    };

    // A canvas's graphics in draw order with the enabled groups above each,
    // as the walk found them. Whether a graphic is a raycast target and
    // whether a group blocks raycasts are read when a raycast asks, so only
    // a change of the structure (see GameObject::structureStamp) makes the
    // walk run again.
    struct RaycastTargets {
        struct Group {
            const CanvasGroup* group;
            int parent;  // index of the enclosing group, or -1
        };
        struct Target {
            Graphic* graphic;
            int group;  // the innermost group above it, or -1
        };
        const GameObject* root = nullptr;
        std::uint64_t stamp = 0;
        std::vector<Group> groups;
        std::vector<Target> targets;
        bool Blocks(int group) const {
            for (; group >= 0; group = groups[static_cast<std::size_t>(group)].parent)
                if (!groups[static_cast<std::size_t>(group)].group->blocksRaycasts) return false;
            return true;
        }
    };
    const RaycastTargets& TargetsOf(Canvas& canvas);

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

    // Depth-first over a canvas's hierarchy in draw order. state is what the
    // enabled groups above an element make of it: enterGroup(state, group)
    // gives the state below a group.
    template <class State, class EnterGroup, class Visit, class VisitRenderable>
    static void Walk(GameObject& object, State state, EnterGroup& enterGroup, Visit& visit,
                     VisitRenderable& visitRenderable) {
        if (!object.activeSelf()) return;
        const auto& components = object.components();
        for (const auto& c : components) {
            const Kind kind = KindOf(*c);
            if (kind == Kind::Group) {
                auto& group = static_cast<CanvasGroup&>(*c);
                if (!group.enabled()) continue;
                state = enterGroup(state, group);
            } else if (kind == Kind::Canvas) {
                if (!c->enabled()) return;
            }
        }
        for (std::size_t i = 0; i < object.components().size(); ++i) {
            Component* c = object.components()[i].get();
            if (!c->enabled()) continue;
            const Kind kind = KindOf(*c);
            if (kind == Kind::Graphic)
                visit(static_cast<Graphic&>(*c), state);
            else if (kind == Kind::Renderable)
                visitRenderable(static_cast<Renderable&>(*c), state);
        }
        Transform& t = object.transform();
        for (int i = 0; i < t.childCount(); ++i)
            Walk(t.GetChild(i)->gameObject(), state, enterGroup, visit, visitRenderable);
    }

    std::vector<Canvas*> canvases_;  // enabled and active, in enabling order
    std::vector<Canvas*> sorted_;    // root canvases in draw order (reused each frame)
    std::unordered_map<const Canvas*, RaycastTargets> targets_;
};

}  // namespace engine::ui_detail
