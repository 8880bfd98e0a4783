#include "engine/render/Renderable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/CanvasPass.h"

namespace engine {
namespace {
// Never destroyed: a world held in another static lets go of its objects during exit.
std::vector<Renderable*>& Registry() {
    static auto* registry = new std::vector<Renderable*>();
    return *registry;
}
}  // namespace

Renderable::Renderable() = default;

Renderable::~Renderable() {
    if (registryIndex_ == kUnregistered) return;
    // Swap-remove keeps unregistering constant-time.
    auto& registry = Registry();
    Renderable* last = registry.back();
    registry[registryIndex_] = last;
    last->registryIndex_ = registryIndex_;
    registry.pop_back();
}

void Renderable::OnJoinWorld() {
    if (registryIndex_ != kUnregistered) return;
    auto& registry = Registry();
    registryIndex_ = registry.size();
    registry.push_back(this);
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
        if (r->isActiveAndEnabled()) r->CollectDraws(out);
    }
}

}  // namespace engine
