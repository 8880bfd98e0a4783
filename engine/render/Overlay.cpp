/*
 * Keeps the overlay queue in an extension of the current world, looked up on each call.
 */
#include "engine/render/Overlay.h"

#include "engine/core/World.h"

namespace engine {
namespace {
struct OverlayQueue final : WorldExtension {
    std::vector<OverlayQuad> quads;
};
}  // namespace

std::vector<OverlayQuad>& Overlay::queue() { return World::Get().Extension<OverlayQueue>().quads; }

}  // namespace engine
