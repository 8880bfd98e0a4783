#include "engine/render/Renderable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/CanvasPass.h"

namespace engine {
namespace {
// Never destroyed: templates held in other statics unregister during exit.
std::vector<Renderable*>& Registry() {
    static auto* registry = new std::vector<Renderable*>();
    return *registry;
}
}  // namespace

Renderable::Renderable() {
    auto& registry = Registry();
    registryIndex_ = registry.size();
    registry.push_back(this);
}

Renderable::~Renderable() {
    // Swap-remove keeps unregistering constant-time.
    auto& registry = Registry();
    Renderable* last = registry.back();
    registry[registryIndex_] = last;
    last->registryIndex_ = registryIndex_;
    registry.pop_back();
}

bool Renderable::livesOnCanvas() const { return CanvasPass::LivesOnCanvas(gameObject()); }

const std::vector<Renderable*>& Renderable::All() { return Registry(); }

void Renderable::CollectAll(DrawList& out) {
    // Index loop: a CollectDraws that creates or destroys renderables must not
    // invalidate the walk (new ones join next frame).
    auto& registry = Registry();
    const std::size_t count = registry.size();
    for (std::size_t i = 0; i < count && i < registry.size(); ++i) {
        Renderable* r = registry[i];
        // The flag first: a game holds many templates (every level), and walking
        // each of their renderables up its parents every frame costs more than the drawing.
        if (r->gameObject().isTemplate() || !r->isActiveAndEnabled()) continue;
        r->CollectDraws(out);
    }
}

}  // namespace engine
