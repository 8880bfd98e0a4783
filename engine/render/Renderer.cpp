/*
 * Connects a renderer to a world's hooks and publishes it, with its device, as the current one.
 */
#include "engine/render/Renderer.h"

#include "engine/core/World.h"
#include "engine/render/CanvasPass.h"

namespace engine {

Renderer::~Renderer() {
    // A renderer installed later stays current.
    if (current_ != this) return;
    current_ = nullptr;
    Device::SetGraphicsDevice(std::nullopt);
}

void Renderer::Install(World& world) {
    current_ = this;
    Device::SetGraphicsDevice(device_);
    // The hooks hold this, so Uninstall must come before the renderer is destroyed if the world
    // runs on.
    world.hooks().render = [this] { RenderFrame(); };
    world.hooks().beginGui = [] {
        if (CanvasPass::beginGui) CanvasPass::beginGui();
    };
    world.hooks().endGui = [this] {
        if (CanvasPass::endGui) CanvasPass::endGui();
        RenderGui();
    };
}

void Renderer::Uninstall(World& world) {
    world.hooks().render = nullptr;
    world.hooks().beginGui = nullptr;
    world.hooks().endGui = nullptr;
    current_ = nullptr;
    Device::SetGraphicsDevice(std::nullopt);
}

}  // namespace engine
