/*
 * Drives the toast queue headless, frame by frame. Toasts are posted from the main thread or from
 * others, then shown one at a time on the main thread, where Showing gives the current one and
 * Waiting counts those behind it. Lifetimes are measured by counting fixed steps of unscaled time.
 * The last test also looks at the quads handed to the overlay.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "../../support/EngineFixture.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Overlay.h"
#include "engine/render/Texture.h"
#include "engine/ui/ToastOverlay.h"

using engine::ToastOverlay;

namespace {

// At this step a 2 s toast lasts 100 frames and one of 3.5 s lasts 175.
constexpr float kDt = 0.02f;

class ToastOverlayTest : public EngineFixture {
protected:
    // Frames until the toast is gone (at most limit), counting those it was on screen in.
    static int FramesShowing(const std::string& text, int limit) {
        int frames = 0;
        for (int i = 0; i < limit; ++i) {
            const ToastOverlay::Toast* toast = ToastOverlay::Showing();
            // A different text ends the count too, so with two toasts queued the first call stops
            // exactly where the second toast begins.
            if (!toast || toast->text != text) break;
            ++frames;
            Frames(1, kDt);
        }
        return frames;
    }
};

TEST_F(ToastOverlayTest, AToastPostedFromAnotherThreadShowsForItsDurationThenGoes) {
    Frames(3, kDt);
    std::thread ui([] { ToastOverlay::Post("Hello from the UI thread", ToastOverlay::kShortDuration); });
    ui.join();
    const float postedAt = engine::Time::unscaledTime();
    const int frames = FramesShowing("Hello from the UI thread", 400);
    // 2 s at 0.02 s a frame: 100 frames, give or take one for rounding.
    EXPECT_GE(frames, 99);
    EXPECT_LE(frames, 101);
    EXPECT_EQ(ToastOverlay::Showing(), nullptr);
    // The clock may be off by a frame and a half, 0.03 s.
    EXPECT_NEAR(engine::Time::unscaledTime() - postedAt, 2.0f, kDt * 1.5f);
}

TEST_F(ToastOverlayTest, ToastsShowOneAfterAnotherEachForItsOwnTime) {
    std::thread ui([] {
        ToastOverlay::Post("short", ToastOverlay::kShortDuration);
        ToastOverlay::Post("long", ToastOverlay::kLongDuration);
    });
    ui.join();
    ASSERT_NE(ToastOverlay::Showing(), nullptr);
    // The toast on screen is not counted as waiting, so two posts leave one.
    EXPECT_EQ(ToastOverlay::Waiting(), 1u);
    EXPECT_NEAR(FramesShowing("short", 400), 100, 1);
    EXPECT_NEAR(FramesShowing("long", 400), 175, 1);
    EXPECT_EQ(ToastOverlay::Showing(), nullptr);
    EXPECT_EQ(ToastOverlay::Waiting(), 0u);
}

TEST_F(ToastOverlayTest, GameTimeScaleDoesNotHoldAToast) {
    // With the scale at zero, game time stands still, yet the 1 s toast must still end after 1 /
    // 0.02 = 50 frames.
    engine::Time::set_timeScale(0.0f);
    ToastOverlay::Post("paused", 1.0f);
    EXPECT_NEAR(FramesShowing("paused", 400), 50, 1);
}

TEST_F(ToastOverlayTest, ManyThreadsPostingAtOnceLoseNothing) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) ToastOverlay::Post(std::to_string(t) + ":" + std::to_string(i), 0.01f);
        });
    // The main thread takes over while they post.
    for (int i = 0; i < 100; ++i) ToastOverlay::Waiting();
    for (auto& thread : threads) thread.join();
    // 4 threads x 50 posts = 200, of which one is showing and 199 wait. No frame has run, so none
    // has expired despite the 0.01 s duration.
    EXPECT_EQ(ToastOverlay::Waiting() + 1, 200u);
}

TEST_F(ToastOverlayTest, TheShowingToastIsQueuedAsABoxWithItsTextNearTheBottom) {
    ToastOverlay::EnsureOverlayProducer();
    // Zero width stands for no toast on screen.
    EXPECT_EQ(ToastOverlay::ShowingBox().width, 0.0f);
    ToastOverlay::Post("Level saved", 2.0f);
    ASSERT_NE(ToastOverlay::Showing(), nullptr);  // seen now: its time starts
    Frames(10, kDt);  // past the fade-in
    // Emptying the queue and producing once by hand leaves the quads of a single pass to look at.
    engine::Overlay::Clear();
    engine::Overlay::Produce();
    const ToastOverlay::Box box = ToastOverlay::ShowingBox();
    ASSERT_GT(box.width, 0.0f);
    // Here y runs up from the bottom edge, so a box near the bottom has small values.
    EXPECT_LT(box.y + box.height, engine::Screen::height() * 0.5f);
    EXPECT_NEAR(box.x + box.width * 0.5f, engine::Screen::width() * 0.5f, 1.0f);
    // Nine pieces of the rounded box, then the text over them.
    const auto& quads = engine::Overlay::queued();
    ASSERT_GE(quads.size(), 10u);
    const engine::OverlayQuad& text = quads.back();
    ASSERT_NE(text.texture, nullptr);
    EXPECT_GT(text.texture->width(), 0);
    EXPECT_GE(text.rect.x, box.x);
    EXPECT_LE(text.rect.x + text.rect.width, box.x + box.width);
    EXPECT_FLOAT_EQ(text.color.a, 1.0f);
    engine::Overlay::Clear();
}

}  // namespace
