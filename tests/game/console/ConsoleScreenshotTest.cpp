// The console opened by its gesture over the running main scene, drawn by the
// GL renderer offscreen: the backdrop darkens the game and the column of
// widgets is drawn over it. Set PARCEL_CONSOLE_SCREENSHOT=FILE.png to keep
// the picture. Skipped where no GL context can be made.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../../support/OffscreenGl.h"
#include "../../support/EngineFixture.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Window.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/ui/Gui.h"

namespace {

class ConsoleScreenshotTest : public EngineFixture {
protected:
    void TearDown() override {
        engine::FrameLoop::Reset();
        gl_.reset();
        EngineFixture::TearDown();
    }
    void Frame() {
        engine::FrameLoop::Run(0.02f);
        ASSERT_TRUE(gl_->renderer->ReadPixels(width_, height_, pixels_));
        gl_->window->Swap();
    }
    engine::Color32 Pixel(int x, int y) const { return pixels_.at(static_cast<std::size_t>(y) * width_ + x); }
    // The mean brightness of a block of the picture (origin bottom-left).
    double Brightness(int x0, int y0, int size) const {
        double sum = 0;
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x) {
                const engine::Color32 c = Pixel(x, y);
                sum += (c.r + c.g + c.b) / 3.0;
            }
        return sum / (size * size);
    }

    std::unique_ptr<OffscreenGl> gl_;
    int width_ = 0, height_ = 0;
    std::vector<engine::Color32> pixels_;
};

TEST_F(ConsoleScreenshotTest, GestureOpensTheConsoleOverTheMainScene) {
    gl_ = std::make_unique<OffscreenGl>();
    if (!gl_->renderer) GTEST_SKIP() << gl_->error;
    gl_->renderer->Install(engine::World::Get());
    engine::SceneManager::LoadSceneNow("Main");
    for (int i = 0; i < 20; ++i) Frame();

    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // A patch of the right half, away from the console's column.
    const int px = static_cast<int>(0.8f * w), py = static_cast<int>(0.3f * h), patch = 16;
    const double before = Brightness(px, py, patch);

    engine::Input::FeedPointerDown({0.05f * w, 0.5f * h});
    Frame();
    engine::Input::FeedPointerMove({0.05f * w, 0.95f * h});
    Frame();
    engine::Input::FeedPointerMove({0.95f * w, 0.95f * h});
    Frame();
    engine::Input::FeedPointerUp({0.95f * w, 0.95f * h});
    Frame();
    Frame();  // the GUI's first frame of new widgets settles
    ASSERT_NE(engine::Gui::FindItem("Close Debug Console"), nullptr);

    // Black at alpha 0.7 over the game leaves 0.3 of its brightness.
    EXPECT_GT(before, 40.0);
    EXPECT_NEAR(Brightness(px, py, patch), 0.3 * before, 0.05 * before + 3.0);
    // The "Close Debug Console" button's frame is drawn where it was laid out.
    const engine::Rect close = engine::Gui::FindItem("Close Debug Console")->rect;
    const engine::Color32 inside =
        Pixel(static_cast<int>(close.x + 2), height_ - 1 - static_cast<int>(close.y + close.height / 2));
    EXPECT_GT(inside.b, 60) << "the button's blue frame";

    if (const char* path = std::getenv("PARCEL_CONSOLE_SCREENSHOT"); path && *path) {
        const std::vector<std::uint8_t> png = engine::EncodePNG(width_, height_, pixels_);
        EXPECT_TRUE(engine::WriteAllBytes(path, png)) << path;
    }
}

}  // namespace
