/*
 * Drives the GUI through a small component that redraws its widgets in every pass and stores their
 * rectangles and results. The main fixture uses a null renderer and runs two frames up front, so
 * tests can aim pointer events at the stored rectangles, step frames and read back the click count
 * or toggle value. The last test renders real pixels instead and compares them with the expected
 * layout. Two vertical directions meet here: GUI rectangles run downwards from the top, pointer
 * positions and pixel rows upwards from the bottom.
 */
#include <glm/gtc/matrix_transform.hpp>

#include "RenderTestSupport.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Texture.h"
#include "engine/ui/Gui.h"

using engine::Gui;
using engine::Rect;

namespace {

// Draws a label, a button and a toggle each GUI pass, and remembers what happened.
class Panel : public engine::Component {
    PARCEL_TYPE(Panel, ::engine::Component)
public:
    // Read at the start of each pass, so a new value shows in the rectangles only after the next
    // frame.
    float scale = 1.0f;
    int clicks = 0;
    bool toggled = false;
    // Rectangles from the latest pass that drew the widgets, with the scale already applied; empty
    // until one has run.
    Rect label, button, toggle;
    bool widgets = true;
    // Not owned; the texture has to outlive the passes that draw it.
    const engine::Texture2D* backdrop = nullptr;

protected:
    void OnGui() override {
        // Set before anything is drawn, because it scales whatever follows in the pass.
        Gui::set_matrix(glm::scale(engine::Matrix4(1.0f), engine::Vector3(scale, scale, 1.0f)));
        if (backdrop) {
            Gui::set_color(engine::Color(1, 0, 0, 1));
            Gui::DrawTexture(Rect{10, 10, 20, 30}, *backdrop);
            // Back to white, or the widgets below would be tinted red as well.
            Gui::set_color(engine::Color::white());
        }
        if (!widgets) return;
        Gui::Label("Width : 540");
        // Holds only the latest item, so it has to be read before the next widget is drawn.
        label = Gui::lastItemRect();
        if (Gui::Button("Close Debug Console")) ++clicks;
        button = Gui::lastItemRect();
        // The toggle keeps no state itself: the returned value is passed in again on the next
        // pass.
        toggled = Gui::Toggle(toggled, "Log to iOS");
        toggle = Gui::lastItemRect();
    }
};

class GuiTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Screen::SetSize(540, 960);
        renderer_ = engine::CreateNullRenderer();
        renderer_->Install(engine::World::Get());
        panel_ = engine::World::Get().CreateGameObject("Panel")->AddComponent<Panel>();
        Frames(2);  // laid out once
    }
    void TearDown() override {
        engine::FrameLoop::Reset();
        renderer_.reset();
        EngineFixture::TearDown();
    }
    // The centre of a GUI rectangle as a pointer position (origin bottom-left).
    static engine::Vector2 PointerAt(const Rect& r) {
        // Flips y. On a 960 high screen, a rectangle at y 100 with height 40 has its centre at
        // 120, which becomes pointer y 840.
        return {r.x + r.width / 2, static_cast<float>(engine::Screen::height()) - (r.y + r.height / 2)};
    }
    std::unique_ptr<engine::Renderer> renderer_;
    Panel* panel_ = nullptr;
};

TEST_F(GuiTest, ButtonReportsOneClickWhenReleasedOverIt) {
    ASSERT_GT(panel_->button.width, 0.0f);
    const engine::Vector2 at = PointerAt(panel_->button);
    engine::Input::FeedPointerDown(at);
    Frames(1);
    EXPECT_EQ(panel_->clicks, 0);  // pressed, not yet clicked
    engine::Input::FeedPointerUp(at);
    Frames(1);
    EXPECT_EQ(panel_->clicks, 1);
    // Idle frames show that the click is not reported again.
    Frames(3);
    EXPECT_EQ(panel_->clicks, 1);
}

TEST_F(GuiTest, TapWithinOneFrameStillClicksOnce) {
    const engine::Vector2 at = PointerAt(panel_->button);
    // Press and release both arrive before any pass runs, so the press must not be lost.
    engine::Input::FeedPointerDown(at);
    engine::Input::FeedPointerUp(at);
    Frames(3);
    EXPECT_EQ(panel_->clicks, 1);
}

TEST_F(GuiTest, ReleaseAwayFromTheButtonIsNoClick) {
    engine::Input::FeedPointerDown(PointerAt(panel_->button));
    Frames(1);
    // Pointer y 20 is GUI y 940 on this screen, near the bottom and clear of the button.
    engine::Input::FeedPointerUp({500, 20});
    Frames(2);
    EXPECT_EQ(panel_->clicks, 0);
    // Pressed elsewhere and released over it: no click either.
    engine::Input::FeedPointerDown({500, 20});
    Frames(1);
    engine::Input::FeedPointerUp(PointerAt(panel_->button));
    Frames(2);
    EXPECT_EQ(panel_->clicks, 0);
}

TEST_F(GuiTest, ToggleReturnsTheNewValueWhenClicked) {
    EXPECT_FALSE(panel_->toggled);
    const engine::Vector2 at = PointerAt(panel_->toggle);
    engine::Input::FeedPointerDown(at);
    Frames(1);
    engine::Input::FeedPointerUp(at);
    Frames(1);
    EXPECT_TRUE(panel_->toggled);
    engine::Input::FeedPointerDown(at);
    Frames(1);
    engine::Input::FeedPointerUp(at);
    Frames(1);
    EXPECT_FALSE(panel_->toggled);
}

TEST_F(GuiTest, ScaleTwoDoublesSizesAndPositions) {
    // Copied, because the next pass overwrites the panel's rectangles.
    const Rect one = panel_->label, oneButton = panel_->button;
    panel_->scale = 2.0f;
    Frames(1);
    const Rect two = panel_->label, twoButton = panel_->button;
    // Guards the comparisons below: a zero size would pass as its own double.
    EXPECT_GT(one.height, 10.0f);
    EXPECT_NEAR(two.width, 2 * one.width, 2.0f);
    EXPECT_NEAR(two.height, 2 * one.height, 2.0f);
    EXPECT_NEAR(two.x, 2 * one.x, 1.0f);
    EXPECT_NEAR(twoButton.y, 2 * oneButton.y, 2.0f);
    EXPECT_NEAR(twoButton.height, 2 * oneButton.height, 2.0f);
    // The vertical layout: each element below the previous one.
    EXPECT_GE(twoButton.y, two.y + two.height);
    EXPECT_GE(panel_->toggle.y, twoButton.y + twoButton.height);
}

TEST_F(GuiTest, OutsideAPassNothingIsClickedAndEachPassStartsAfresh) {
    EXPECT_FALSE(Gui::inPass());
    EXPECT_FALSE(Gui::Button("x"));
    EXPECT_TRUE(Gui::Toggle(true, "y"));
    panel_->scale = 3.0f;
    // Set outside a pass, so the next pass has to discard it.
    Gui::set_color(engine::Color(1, 0, 0, 1));
    Frames(1);
    // The pass began with white and identity; the panel left its scale behind.
    EXPECT_EQ(Gui::color(), engine::Color::white());
    EXPECT_FLOAT_EQ(Gui::matrix()[0][0], 3.0f);
    // Opened by hand, so the panel does not run and the starting matrix can be seen untouched.
    Gui::BeginFrame();
    EXPECT_TRUE(Gui::inPass());
    EXPECT_EQ(Gui::matrix(), engine::Matrix4(1.0f));
    Gui::EndFrame();
    EXPECT_FALSE(Gui::inPass());
}

class GuiDrawTest : public GlRenderTest {};

TEST_F(GuiDrawTest, TexturesAndWidgetsReachTheScreen) {
    auto* panel = engine::World::Get().CreateGameObject("Panel")->AddComponent<Panel>();
    for (int i = 0; i < 2; ++i) Render();
    // The button's frame is drawn where it was laid out (y runs down in the GUI).
    const int h = height();
    const Rect b = panel->button;
    ASSERT_GT(b.height, 0.0f);
    // Samples 3 pixels inside the left edge at half height; anything but the black background will
    // do.
    EXPECT_NE(Pixel(static_cast<int>(b.x + 3), h - 1 - static_cast<int>(b.y + b.height / 2)),
              engine::Color32(0, 0, 0, 255));
    EXPECT_GT(renderer().stats().guiDrawCalls, 0);

    engine::Texture2D white(1, 1);
    // A white texel leaves the tint unchanged, so the expected pixel is pure red.
    white.SetPixels32({engine::Color32(255, 255, 255, 255)});
    white.Apply();
    panel->widgets = false;
    panel->backdrop = &white;
    panel->scale = 2.0f;
    Render();
    // The texture over (10, 10) .. (30, 40) GUI units, doubled, tinted red.
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < width(); ++x) {
            const int guiY = h - 1 - y;
            // From x 10 and width 20, doubled: 20 up to but not including 60. From y 10 and height
            // 30: 20 up to 80.
            const bool inside = x >= 20 && x < 60 && guiY >= 20 && guiY < 80;
            if (Pixel(x, y) != (inside ? engine::Color32(255, 0, 0, 255) : engine::Color32(0, 0, 0, 255))) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
