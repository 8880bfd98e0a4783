/*
 * Keeps a world's canvases and gives the walks their order: the list of root canvases is rebuilt
 * from the registered ones each time a walk starts, so a changed sortingOrder or a disabled canvas
 * shows in the next walk without any notice.
 */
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
    // The sorted list keeps its pointers after a walk, so the canvas must leave it as well.
    sorted_.erase(std::remove(sorted_.begin(), sorted_.end(), &canvas), sorted_.end());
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
