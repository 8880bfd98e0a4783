#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/render/Overlay.h"

namespace engine::ui_detail {

void UISystem::Add(Canvas& canvas) {
    // Adding a canvas twice leaves one entry, so it cannot be drawn twice in a walk.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UISystem::Remove(Canvas& canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
    sorted_.erase(std::remove(sorted_.begin(), sorted_.end(), &canvas), sorted_.end());
    targets_.erase(&canvas);
}

// Components leaving the world leave their root's structure changed, so no
// cache is read again before it is rebuilt; a canvas leaving drops its own.
void UISystem::ForgetComponents(const std::function<bool(const Component&)>& leaving) {
    std::erase_if(targets_, [&](const auto& entry) { return leaving(*entry.first); });
}

const UISystem::RaycastTargets& UISystem::TargetsOf(Canvas& canvas) {
    RaycastTargets& cache = targets_[&canvas];
    const GameObject& root = canvas.transform().root()->gameObject();
    if (cache.root == &root && cache.stamp == root.structureStamp()) return cache;
    cache.root = &root;
    cache.stamp = root.structureStamp();
    cache.groups.clear();
    cache.targets.clear();
    auto enterGroup = [&](int parent, const CanvasGroup& group) {
        cache.groups.push_back({&group, parent});
        return static_cast<int>(cache.groups.size()) - 1;
    };
    auto graphic = [&](Graphic& g, int group) { cache.targets.push_back({&g, group}); };
    auto renderable = [](Renderable&, int) {};
    Walk(canvas.gameObject(), -1, enterGroup, graphic, renderable);
    return cache;
}

void UISystem::SortRoots() {
    sorted_.clear();
    for (Canvas* canvas : canvases_)
        if (canvas->isActiveAndEnabled() && canvas->isRootCanvas()) sorted_.push_back(canvas);
    std::sort(sorted_.begin(), sorted_.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // std::sort does not keep the order of equal elements; the id fixes it, so ties cannot
        // swap between frames.
        return a->instanceId() < b->instanceId();
    });
}

void UISystem::EnsureOverlayProducer() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The producer outlives worlds (tests reset them): it looks the current
    // world's UI up each time and draws nothing when the world has none.
    Overlay::AddProducer([] {
        UISystem* ui = World::Get().FindExtension<UISystem>();
        if (!ui) return;
        ui->ForEachDrawn([](Graphic& graphic, float alpha, bool) { graphic.Draw(alpha); },
                         [](Renderable& renderable, float alpha) { renderable.DrawOnCanvas(alpha); });
    });
}

}  // namespace engine::ui_detail
