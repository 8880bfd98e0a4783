#pragma once
// A real OpenGL context and renderer for tests that look at pictures: SDL's
// offscreen driver (EGL), so no display is needed. When no context can be
// made, renderer is null and error says why (the test then skips).

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

struct OffscreenGl {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::string error;

    // The default size is the game's: a phone held upright.
    explicit OffscreenGl(int width = 540, int height = 960, int maxShadowMapSize = 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        engine::WindowOptions options;
        options.width = width;
        options.height = height;
        options.hidden = true;
        options.vsync = false;
        options.offscreenWithoutDisplay = true;
        window = engine::Window::Create(options, error);
        if (!window) return;
        engine::GlRendererOptions rendererOptions;
        rendererOptions.gles = window->gles();
        if (maxShadowMapSize > 0) rendererOptions.maxShadowMapSize = maxShadowMapSize;
        renderer = engine::CreateGlRenderer(&engine::Window::GetProcAddress, rendererOptions, error);
    }
    ~OffscreenGl() {
        renderer.reset();  // needs the context, so before the window
        window.reset();
    }
};
