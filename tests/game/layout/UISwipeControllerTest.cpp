#include <cmath>

#include "../../engine/ui/UITestSupport.h"
#include "Framework/UI/UISwipeController.h"

namespace {

using Framework::UI::UISwipeController;
using engine::Vector2;
using ui_test::kCentre;
using ui_test::UITest;

// A 1080 x 1920 screen: one pixel of vertical pointer travel scrolls 2000 / 1920 local units.
constexpr float kUnitsPerPixel = 2000.0f / 1920.0f;
constexpr float kStartY = 500.0f;

class UISwipeControllerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        engine::GameObject* canvas = MakeCanvas();
        // The area takes presses at x 140..940, y 160..1760.
        area = MakeRect(canvas, "Area", {800, 1600})->GetComponent<engine::RectTransform>();
        content = MakeRect(canvas, "Content", {800, 4000})->GetComponent<engine::RectTransform>();
        content->transform().set_localPosition({30, kStartY, 0});
        swipe = canvas->AddComponent<UISwipeController>();
        swipe->buttonArea = area;
        swipe->contentHolder = content;
        Frames(1);
    }

    float Y() const { return content->transform().localPosition().y; }

    // Presses at from, moves by step each frame for n frames, and holds there.
    void Drag(Vector2 from, Vector2 step, int n) {
        Press(from);
        for (int i = 1; i <= n; ++i) Move(from + step * static_cast<float>(i));
    }

    engine::RectTransform* area = nullptr;
    engine::RectTransform* content = nullptr;
    UISwipeController* swipe = nullptr;
};

TEST_F(UISwipeControllerTest, TheContentFollowsADragStartedInsideTheArea) {
    EXPECT_FLOAT_EQ(swipe->maximumY, 2000.0f);
    EXPECT_TRUE(swipe->swipeEnabled());
    struct Case {
        const char* what;
        Vector2 press, move;
        float expectedY;
    } cases[] = {
        {"up a tenth of the screen", kCentre, {0, 192}, kStartY + 200},
        {"down a twentieth", kCentre, {0, -96}, kStartY - 100},
        {"sideways only", kCentre, {300, 0}, kStartY},
        {"on the area's left edge", {140, 960}, {0, 192}, kStartY + 200},
        {"beyond the area's top, then out of it", {540, 1750}, {0, 150}, kStartY + 150 * kUnitsPerPixel},
        {"left of the area", {139, 960}, {0, 192}, kStartY},
        {"above the area", {540, 1760}, {0, -192}, kStartY},
    };
    for (const Case& c : cases) {
        swipe->set_y(kStartY);
        Press(c.press);
        Move(c.press + c.move * 0.5f);
        Move(c.press + c.move);
        EXPECT_NEAR(Y(), c.expectedY, 1e-3f) << c.what;
        EXPECT_FLOAT_EQ(content->transform().localPosition().x, 30.0f) << c.what << ": only y scrolls";
        Frames(3);  // held still: nothing more moves
        EXPECT_NEAR(Y(), c.expectedY, 1e-3f) << c.what;
        Release(c.press + c.move);
        Frames(120);  // the coast of the last half-step dies out
    }
}

TEST_F(UISwipeControllerTest, AfterReleaseTheContentCoastsAndSlowsByANinthEachFrame) {
    // A steady drag of 10 local units a frame leaves a speed of 10.
    const Vector2 step{0, 10 / kUnitsPerPixel};
    Drag(kCentre, step, 40);
    const float heldY = Y();
    EXPECT_NEAR(heldY, kStartY + 400, 1e-2f);

    Release(kCentre + step * 40.0f);
    float last = heldY;
    float expectedStep = 10.0f;
    int moving = 1;
    for (; moving < 100; ++moving) {
        const float moved = Y() - last;
        if (moved == 0.0f) break;
        ASSERT_NEAR(moved, expectedStep, 1e-3f) << "frame " << moving << " after the release";
        expectedStep *= 0.9f;
        last = Y();
        Frames(1);
    }
    // 10 * 0.9^65 is still above 0.01; the next speed is below it and is dropped.
    EXPECT_EQ(moving, 67);
    EXPECT_NEAR(Y(), heldY + 100 * (1 - std::pow(0.9f, 66.0f)), 1e-2f);
    Frames(10);
    EXPECT_EQ(Y(), last);
}

TEST_F(UISwipeControllerTest, EachDragFrameTakesTheSpeedHalfwayTowardsThatFramesMovement) {
    // One frame moving 100 units, then `held` frames still, then the release:
    // the coast starts at 100 x 0.5^(held + 1).
    struct Case {
        int held;
        float firstCoastStep;
    } cases[] = {{0, 50}, {1, 25}, {2, 12.5f}, {5, 1.5625f}};
    for (const Case& c : cases) {
        swipe->set_y(kStartY);
        Press(kCentre);
        Move(kCentre + Vector2(0, 96));
        Frames(c.held);
        const float heldY = Y();
        Release(kCentre + Vector2(0, 96));
        EXPECT_NEAR(Y() - heldY, c.firstCoastStep, 1e-3f) << c.held << " frames held";
        Frames(150);
    }
}

TEST_F(UISwipeControllerTest, APressOutsideTheAreaLeavesTheCoastRunning) {
    const Vector2 step{0, 10 / kUnitsPerPixel};
    Drag(kCentre, step, 40);
    Release(kCentre + step * 40.0f);  // coasting at 10, 9, ...
    const float beforeY = Y();
    Press({50, 960});                  // outside the area: no drag
    Move({50, 200});
    Move({50, 100});
    EXPECT_NEAR(Y() - beforeY, 9 + 8.1f + 7.29f, 1e-2f);
    Release({50, 100});
    EXPECT_NEAR(Y() - beforeY, 9 + 8.1f + 7.29f + 6.561f, 1e-2f);
}

TEST_F(UISwipeControllerTest, TheBoundsPullBackHalfTheOvershootEachFrame) {
    struct Case {
        float startY;
        float expected[3];
    } cases[] = {
        {-100, {-50, -25, -12.5f}},
        {2100, {2050, 2025, 2012.5f}},
        {0, {0, 0, 0}},
        {2000, {2000, 2000, 2000}},
    };
    for (const Case& c : cases) {
        swipe->set_y(c.startY);
        for (float expected : c.expected) {
            Frames(1);
            EXPECT_FLOAT_EQ(Y(), expected) << "from " << c.startY;
        }
    }

    swipe->maximumY = 1000;
    swipe->set_y(1100);
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 1050) << "the upper bound is maximumY";
}

TEST_F(UISwipeControllerTest, ADragPastABoundShowsHalfTheOvershootAndSpringsBackOnRelease) {
    // Down by 700 units from 500: the drag aims at -200 and shows -100.
    const Vector2 end = kCentre + Vector2(0, -700 / kUnitsPerPixel);
    Press(kCentre);
    Move(end);
    EXPECT_NEAR(Y(), -100, 1e-2f);
    Frames(5);
    EXPECT_NEAR(Y(), -100, 1e-2f) << "held past the bound";
    Release(end);
    EXPECT_NEAR(Y(), -50, 1e-2f) << "no coast: the bound stopped the speed";
    Frames(1);
    EXPECT_NEAR(Y(), -25, 1e-2f);
}

TEST_F(UISwipeControllerTest, ATapWhereTheLastTouchDidNotEndDoesNotFling) {
    // A finger lifted low on the screen, then a tap high up: the pointer
    // jumps, but the content must stay put.
    Press({540, 300});
    Release({540, 300});
    Frames(2);
    Press({540, 1500});
    Release({540, 1500});
    Frames(30);
    EXPECT_FLOAT_EQ(Y(), kStartY);
}

TEST_F(UISwipeControllerTest, DisabledItNeitherScrollsNorPullsBack) {
    swipe->set_swipeEnabled(false);
    Drag(kCentre, {0, 50}, 4);
    EXPECT_FLOAT_EQ(Y(), kStartY);
    Release(kCentre);
    swipe->set_y(-100);
    Frames(3);
    EXPECT_FLOAT_EQ(Y(), -100);

    swipe->set_swipeEnabled(true);
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), -50);
}

TEST_F(UISwipeControllerTest, ResetPutsTheContentBackAtItsStartHeight) {
    content->set_anchoredPosition({0, 40});
    Drag(kCentre, {0, 96}, 4);  // up 400 units
    Frames(60);                 // held still: the speed dies out
    Release(kCentre + Vector2(0, 384));
    ASSERT_NEAR(Y(), kStartY + 400, 1e-2f);

    swipe->Reset();
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), kStartY);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 40) << "the anchored position is a separate offset";

    // The next drag starts from there.
    Drag(kCentre, {0, 192}, 1);
    EXPECT_NEAR(Y(), kStartY + 200, 1e-2f);
}

TEST_F(UISwipeControllerTest, ThePointerIsReadAsAShareOfTheScreen) {
    Move({270, 480});
    const Vector2 p = UISwipeController::currentMousePosition();
    EXPECT_FLOAT_EQ(p.x, 0.25f);
    EXPECT_FLOAT_EQ(p.y, 0.25f);
}

}  // namespace
