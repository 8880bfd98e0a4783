#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../../support/EngineFixture.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ToastOverlay.h"
#include "../../support/OffscreenGl.h"

// The toast drawn by the OpenGL renderer on a phone-sized offscreen screen.
// With PARCEL_TOAST_PNG=/tmp/file.png the picture is written there.

namespace {

using Gl = OffscreenGl;

Gl& SharedGl() {
    static const std::unique_ptr<Gl> gl = std::make_unique<Gl>();
    return *gl;
}

int Luma(engine::Color32 c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

class ToastRenderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Gl& gl = SharedGl();
        if (!gl.renderer) GTEST_SKIP() << "no OpenGL context: " << gl.error;
        engine::Screen::SetSize(gl.window->drawableWidth(), gl.window->drawableHeight());
        gl.renderer->Install(engine::World::Get());
        engine::ToastOverlay::EnsureOverlayProducer();
    }
    void TearDown() override {
        engine::Renderer::Uninstall(engine::World::Get());
        EngineFixture::TearDown();
    }
};

TEST_F(ToastRenderTest, TheToastIsADarkBoxWithLightTextNearTheBottom) {
    auto* cameraObject = engine::World::Get().CreateGameObject("Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->clearWithSky = false;
    camera->backgroundColor = engine::Color(0.55f, 0.75f, 0.95f, 1.0f);

    engine::ToastOverlay::Post("Parcel delivered!", engine::ToastOverlay::kShortDuration);
    Frames(20);  // well past the fade-in
    int width = 0, height = 0;
    std::vector<engine::Color32> pixels;
    ASSERT_TRUE(SharedGl().renderer->ReadPixels(width, height, pixels));
    if (const char* png = std::getenv("PARCEL_TOAST_PNG"))
        engine::WriteAllBytes(png, engine::EncodePNG(width, height, pixels));
    const auto at = [&](float x, float y) {
        return pixels.at(static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
    };

    const engine::ToastOverlay::Box box = engine::ToastOverlay::ShowingBox();
    ASSERT_GT(box.width, 100.0f);
    const int background = Luma(at(10, static_cast<float>(height) - 10));
    // Inside the box, left of the text: dark.
    const engine::Color32 inside = at(box.x + 6, box.y + box.height * 0.5f);
    EXPECT_LT(Luma(inside), 80) << int(inside.r) << "," << int(inside.g) << "," << int(inside.b);
    EXPECT_GT(background, 150);
    // Along the middle of the text row: bright glyph pixels on the dark box, both in good numbers.
    int bright = 0, dark = 0;
    for (float x = box.x; x < box.x + box.width; x += 1.0f) {
        const int l = Luma(at(x, box.y + box.height * 0.5f));
        bright += l > 200;
        dark += l < 80;
    }
    EXPECT_GT(bright, 20);
    EXPECT_GT(dark, 60);
    // Just above the box: the scene.
    EXPECT_NEAR(Luma(at(box.x + box.width * 0.5f, box.y + box.height + 4)), background, 3);

    // Gone after its time: the same spot shows the scene.
    Frames(100);
    ASSERT_TRUE(SharedGl().renderer->ReadPixels(width, height, pixels));
    EXPECT_NEAR(Luma(at(box.x + 6, box.y + box.height * 0.5f)), background, 3);
}

}  // namespace
