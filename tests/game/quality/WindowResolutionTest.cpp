// Resolution requests on a real window (SDL's offscreen driver) and the
// graphics device the GL renderer reports. Skipped where no GL context can be made.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <SDL.h>

#include "../../support/EngineFixture.h"
#include "engine/core/Device.h"
#include "engine/core/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

namespace {

// Each test calls Open first and skips with error_ as the reason when it returns false, so a
// machine without a GL context skips rather than fails. The renderer is filled only by the test
// that needs one.
class WindowResolutionTest : public EngineFixture {
protected:
    void TearDown() override {
        // The renderer was built on the window's GL functions, so it goes first, then the window,
        // and the engine's own teardown runs after both.
        renderer_.reset();
        window_.reset();
        EngineFixture::TearDown();
    }
    // Makes a hidden 200 x 320 window. A false return leaves window_ null, so nothing may use it
    // after that.
    bool Open(bool fullscreen) {
        // The last argument decides who wins: 1 replaces a driver already set in the environment,
        // 0 keeps a shader cache setting the caller chose.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        engine::WindowOptions options;
        options.width = 200;
        options.height = 320;
        options.fullscreen = fullscreen;
        options.hidden = true;
        options.vsync = false;
        options.offscreenWithoutDisplay = true;
        window_ = engine::Window::Create(options, error_);
        return window_ != nullptr;
    }
    // Asks SDL itself rather than the engine, so the tests can compare the two. It reads the
    // window whose GL context is current on this thread, and with none current it answers false.
    static bool SdlFullscreen() {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    }
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::string error_;
};

TEST_F(WindowResolutionTest, WindowedGameStaysWindowedAndTakesTheSize) {
    if (!Open(false)) GTEST_SKIP() << error_;
    ASSERT_EQ(engine::Screen::width(), 200);
    ASSERT_FALSE(engine::Screen::fullScreen());
    // What a preset asks for: full screen, a lower size.
    engine::Screen::SetResolution(100, 160, true, 60);
    // The request above passed true for full screen, yet the mode must stay as the window was
    // opened; only the size is taken.
    EXPECT_FALSE(SdlFullscreen());
    EXPECT_FALSE(engine::Screen::fullScreen());
    EXPECT_EQ(engine::Screen::width(), 100);
    EXPECT_EQ(engine::Screen::height(), 160);
    EXPECT_EQ(window_->drawableHeight(), 160);
    // And back to the start-up size, at another refresh rate.
    engine::Screen::SetResolution(200, 320, true, 30);
    EXPECT_FALSE(SdlFullscreen());
    EXPECT_EQ(engine::Screen::width(), 200);
    EXPECT_EQ(engine::Screen::height(), 320);
    EXPECT_EQ(engine::Screen::refreshRate(), 30);
}

TEST_F(WindowResolutionTest, FullScreenGameStaysFullScreen) {
    if (!Open(true)) GTEST_SKIP() << error_;
    ASSERT_TRUE(SdlFullscreen());
    EXPECT_TRUE(engine::Screen::fullScreen());
    const int width = engine::Screen::width(), height = engine::Screen::height();
    engine::Screen::SetResolution(width / 2, height / 2, false, 60);
    EXPECT_TRUE(SdlFullscreen());
    EXPECT_TRUE(engine::Screen::fullScreen());
    // The halved size is not pinned to a value here, only that some positive width is reported.
    // The exact size is checked after asking for the original one again.
    EXPECT_GT(engine::Screen::width(), 0);
    engine::Screen::SetResolution(width, height, true, 60);
    EXPECT_TRUE(SdlFullscreen());
    EXPECT_EQ(engine::Screen::width(), width);
    EXPECT_EQ(engine::Screen::height(), height);
}

TEST_F(WindowResolutionTest, GlRendererReportsItsDeviceWhileInstalled) {
    if (!Open(false)) GTEST_SKIP() << error_;
    engine::GlRendererOptions options;
    // The renderer must be told which GL flavour the window's context has; the expected device
    // type below follows the same flag.
    options.gles = window_->gles();
    options.maxShadowMapSize = 256;
    renderer_ = engine::CreateGlRenderer(&engine::Window::GetProcAddress, options, error_);
    ASSERT_TRUE(renderer_) << error_;
    // Creating the renderer does not change what Device reports; Install does.
    EXPECT_EQ(engine::Device::graphicsDeviceName(), "Null Device");  // not installed yet
    renderer_->Install(engine::World::Get());
    const auto* renderer = reinterpret_cast<const char*>(
        reinterpret_cast<const unsigned char* (*)(unsigned)>(SDL_GL_GetProcAddress("glGetString"))(0x1F01));
    // Stops the test on a null string, since the next line compares its text.
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(engine::Device::graphicsDeviceName(), renderer);  // GL_RENDERER
    EXPECT_EQ(engine::Device::graphicsDeviceType(), window_->gles() ? "OpenGL ES" : "OpenGL Core");
    EXPECT_GE(engine::Device::graphicsShaderLevel(), 30);  // GLSL 3.00 ES or 3.30 at least
    EXPECT_GE(engine::Device::graphicsMemorySize(), 0);
    // Uninstalling brings back the null device's values while renderer_ still holds the object,
    // which TearDown destroys.
    engine::Renderer::Uninstall(engine::World::Get());
    EXPECT_EQ(engine::Device::graphicsDeviceName(), "Null Device");
    EXPECT_EQ(engine::Device::graphicsDeviceType(), "Null");
    EXPECT_EQ(engine::Device::graphicsShaderLevel(), 0);
}

}  // namespace
