// The achievements screen drawn by the real renderer on an offscreen OpenGL
// context (no display needed). Set PARCEL_SOCIAL_SCREENSHOT=/path.png to keep
// the picture of the open screen.

#include <cstdlib>

#include "../../support/OffscreenGl.h"
#include "SocialFixture.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SocialAchievementsScreen.h"
#include "engine/platform/SocialLocal.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

using engine::Color32;
using engine::Rect;

namespace {

// Integer luma with the Rec. 601 weights. They sum to 1000, so the result stays within 0 to 255:
// {200, 100, 50} gives 124200 / 1000 = 124.
int Luminance(Color32 c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

class AchievementsScreenRenderTest : public SocialFixture {
protected:
    // Without an OpenGL context the skip returns from here before the scene is built. TearDown
    // still runs then, with manager_ null and no renderer in gl_.
    void SetUp() override {
        SocialFixture::SetUp();
        gl_ = std::make_unique<OffscreenGl>();
        if (!gl_->renderer) GTEST_SKIP() << "no OpenGL context: " << gl_->error;
        // The GUI is sized to the drawable, so one GUI pixel is one framebuffer pixel; At relies
        // on that to look up panel coordinates directly.
        engine::Screen::SetSize(gl_->window->drawableWidth(), gl_->window->drawableHeight());
        gl_->renderer->Install(engine::World::Get());

        // Something of a game under the screen: the sky and an orange box.
        auto* camera = engine::World::Get().CreateGameObject("Camera");
        camera->set_tag("MainCamera");
        camera->AddComponent<engine::Camera>();
        auto* box = engine::World::Get().CreateGameObject("Box");
        box->transform().set_position({0, 2.6f, 6});
        box->transform().set_eulerAngles({20, 30, 0});
        box->AddComponent<engine::MeshRenderer>()->color = engine::Color(1.0f, 0.55f, 0.1f, 1.0f);

        manager_ = CreateMainSceneManager();
        manager_->Login({}, {});
        manager_->UnlockAchievements();
        engine::Social::Service().ReportProgress("parcels.hundred", 40.0, nullptr);
    }
    // The renderer is installed in the world, so the world is reset while the renderer and its
    // context still exist.
    void TearDown() override {
        engine::FrameLoop::Reset();
        gl_.reset();
        SocialFixture::TearDown();
    }
    // Overwrites pixels_ with the last of the frames, so a colour to be compared across frames
    // must be copied out first.
    void Render(int frames = 1) {
        Frames(frames);
        ASSERT_TRUE(gl_->renderer->ReadPixels(width_, height_, pixels_));
    }
    // A pixel at a GUI point (origin top-left).
    Color32 At(float x, float y) const {
        // ReadPixels delivers the bottom row first, so y is flipped: with a height of 960, GUI y 8
        // is read from row 951.
        const int px = static_cast<int>(x), py = height_ - 1 - static_cast<int>(y);
        return pixels_.at(static_cast<std::size_t>(px) + static_cast<std::size_t>(py) * static_cast<std::size_t>(width_));
    }
    int BrightPixelsIn(const Rect& r) const {
        int count = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
                if (Luminance(At(static_cast<float>(x), static_cast<float>(y))) > 170) ++count;
        return count;
    }

    std::unique_ptr<OffscreenGl> gl_;
    SocialManager* manager_ = nullptr;
    int width_ = 0, height_ = 0;
    std::vector<Color32> pixels_;
};

TEST_F(AchievementsScreenRenderTest, DrawsAReadablePanelOverADimmedGameAndGoesWhenClosed) {
    Render(2);
    const Color32 skyBefore = At(8, 8);

    manager_->ShowAchievements();
    Render(3);  // laid out, then drawn at its measured size
    auto* screen = engine::FindObjectOfType<engine::SocialAchievementsScreen>();
    ASSERT_NE(screen, nullptr);
    // Copies, taken after layout: they are still needed once the screen object is gone.
    const Rect panel = screen->panelRect(), close = screen->closeButtonRect();
    if (const char* path = std::getenv("PARCEL_SOCIAL_SCREENSHOT")) {
        EXPECT_TRUE(engine::WriteAllBytes(path, engine::EncodePNG(width_, height_, pixels_)));
    }

    // The game shows through, dimmed.
    const Color32 dimmed = At(8, 8);
    // Below 60 percent of the open sky's luminance, in integers: a sky of 200 must drop under 120.
    // The check above zero tells dimming from plain black.
    EXPECT_LT(Luminance(dimmed), Luminance(skyBefore) * 6 / 10) << int(dimmed.r) << " " << int(dimmed.g);
    EXPECT_GT(Luminance(dimmed), 0);
    // The panel is dark and opaque, and holds light text.
    const Color32 inside = At(panel.x + 3, panel.y + 3);
    EXPECT_LT(Luminance(inside), 50);
    EXPECT_GT(BrightPixelsIn(panel), 300);
    // The close button stands out from the panel.
    EXPECT_GT(BrightPixelsIn(close), 20);

    // Pointer input has its origin at the bottom left, the rects at the top left. With a height of
    // 960, a button at y 100 and 40 high is pressed at 840.
    const engine::Vector2 at(close.x + close.width / 2, static_cast<float>(height_) - (close.y + close.height / 2));
    engine::Input::FeedPointerDown(at);
    // A frame runs between press and release so that the two are not handed over in the same
    // frame.
    Render(1);
    engine::Input::FeedPointerUp(at);
    Render(3);
    EXPECT_EQ(engine::FindObjectOfType<engine::SocialAchievementsScreen>(), nullptr);
    const Color32 skyAfter = At(8, 8);
    EXPECT_NEAR(Luminance(skyAfter), Luminance(skyBefore), 3);
}

}  // namespace
