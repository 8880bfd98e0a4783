/*
 * Checks how rectangles are worked out from anchors, pivots, scales and the canvas scale, and how
 * tweens move them. Most expectations are screen rectangles in pixels with the origin at the
 * bottom-left, while rect() is measured from the element's own pivot, in unscaled units. Results
 * are read again after a parent, a scale or the screen size changes, without any refresh call, so
 * they must follow the current state. Unless a test sets another size, the screen is 1080 x 1920
 * and its centre (540, 960).
 */
#include <cmath>

#include "UITestSupport.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UITweens.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using ui_test::UITest;

// Compares within a thousandth, to allow for float rounding; the label tells which of a test's
// rectangles failed.
void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

// The object must have a RectTransform, as the pointer is dereferenced straight away.
RectTransform& RT(engine::GameObject* go) { return *go->GetComponent<RectTransform>(); }

TEST_F(UITest, StretchedAnchorsFollowTheParentAndCornerAnchorsPinToIt) {
    auto* canvas = MakeCanvas();
    auto* panel = MakeRect(canvas, "Panel", {400, 200});  // x 340..740, y 860..1060
    // Across stretched anchors the size is added to the parent's: 400 - 20 = 380 wide and 200 - 40
    // = 160 high. The offset of 10 moves the centre to x 550, so the left edge is 550 - 190 = 360.
    auto& stretched = RT(MakeRect(panel, "Stretched", {-20, -40}, {10, 0}));
    stretched.anchorMin = {0, 0};
    stretched.anchorMax = {1, 1};
    ExpectRect(stretched.rect(), {-190, -80, 380, 160}, "local rect");
    ExpectRect(stretched.screenRect(), {360, 880, 380, 160}, "stretched");

    auto& corner = RT(MakeRect(panel, "Corner", {50, 50}));
    // With anchor and pivot both at the top right, the box ends at the panel's corner (740, 1060)
    // and starts 50 before it.
    corner.anchorMin = corner.anchorMax = corner.pivot = {1, 1};
    ExpectRect(corner.screenRect(), {690, 1010, 50, 50}, "top-right corner");

    // The parent grows: both follow without being touched.
    RT(panel).set_sizeDelta({600, 200});
    // The panel now spans x 240 to 840: the width is 600 - 20 = 580 around the same centre, 550.
    ExpectRect(stretched.screenRect(), {260, 880, 580, 160}, "stretched after resize");
    ExpectRect(corner.screenRect(), {790, 1010, 50, 50}, "corner after resize");
}

TEST_F(UITest, ThePivotPlacesTheRectangleAroundTheAnchoredPoint) {
    auto* canvas = MakeCanvas();
    auto& rt = RT(MakeRect(canvas, "Box", {100, 50}));
    struct Case {
        Vector2 pivot;
        Rect local, screen;
    } cases[] = {
        {{0, 0}, {0, 0, 100, 50}, {540, 960, 100, 50}},
        {{1, 1}, {-100, -50, 100, 50}, {440, 910, 100, 50}},
        {{0.5f, 0.5f}, {-50, -25, 100, 50}, {490, 935, 100, 50}},
    };
    // The anchored point stays at the screen centre; the local corner is minus the pivot times the
    // size, and the screen corner is that added to (540, 960).
    for (const Case& c : cases) {
        rt.pivot = c.pivot;
        ExpectRect(rt.rect(), c.local, "local");
        ExpectRect(rt.screenRect(), c.screen, "screen");
    }
}

TEST_F(UITest, ScaleAppliesAboutThePivotThroughEveryAncestor) {
    auto* canvas = MakeCanvas();
    auto* top = MakeRect(canvas, "TopLeftPivot", {100, 100});
    RT(top).pivot = {0, 1};
    // The pivot is at (540, 960), so the doubled box covers x 540 to 740 and y 760 to 960.
    top->transform().set_localScale(Vector3(2, 2, 1));
    // The pivot (top-left corner) stays where it was; the box grows down and right.
    ExpectRect(RT(top).screenRect(), {540, 760, 200, 200}, "own scale");
    ExpectRect(RT(top).rect(), {0, -100, 100, 100}, "rect is unscaled");

    auto* parent = MakeRect(canvas, "Parent", {400, 400});
    auto* child = MakeRect(parent, "Child", {100, 100}, {100, 0});
    ExpectRect(RT(child).screenRect(), {590, 910, 100, 100}, "before parent scale");
    // The child's centre goes from 100 to 50 pixels right of the parent's, to x 590, and its size
    // from 100 to 50, so its left edge is 565.
    parent->transform().set_localScale(Vector3(0.5f, 0.5f, 1));
    // The child's offset from the parent's pivot halves too.
    ExpectRect(RT(child).screenRect(), {565, 935, 50, 50}, "parent scale");

    // A negative scale flips the box about its centred pivot; the width must still come out
    // positive.
    child->transform().set_localScale(Vector3(-1, 1, 1));
    ExpectRect(RT(child).screenRect(), {565, 935, 50, 50}, "mirrored keeps its area");
}

// The scale is the width ratio to the power (1 - match) times the height ratio to the power match.
// For 1080 x 960 at 0.5 that is the root of 1 * 0.5, about 0.707, where a plain average would give
// 0.75.
TEST_F(UITest, ScalerBlendsWidthAndHeightInLogSpace) {
    auto* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    EXPECT_EQ(scaler->referenceResolution, Vector2(1080, 1920));
    EXPECT_EQ(scaler->matchWidthOrHeight, 0.0f);
    struct Case {
        int w, h;
        float match, expected;
    } cases[] = {
        {1080, 1920, 0.3f, 1.0f},        {540, 960, 0.0f, 0.5f},           {540, 960, 1.0f, 0.5f},
        {1080, 960, 0.0f, 1.0f},         {1080, 960, 1.0f, 0.5f},          {1080, 960, 0.5f, std::sqrt(0.5f)},
        {2160, 1920, 0.5f, std::sqrt(2.0f)}, {0, 960, 0.5f, 1.0f},  // a minimised window keeps one pixel per unit
    };
    for (const Case& c : cases) {
        // The scaler is asked right after the size changes and no frame runs, so it must read the
        // screen at the call.
        engine::Screen::SetSize(c.w, c.h);
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler->scaleFactor(), c.expected, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    }
}

TEST_F(UITest, ScaledCanvasCoversTheScreenInCanvasUnits) {
    engine::Screen::SetSize(540, 960);
    auto* canvas = MakeCanvas();
    canvas->AddComponent<engine::CanvasScaler>();
    // At half scale the 540 x 960 pixels hold 1080 x 1920 units, measured here from the central
    // pivot.
    ExpectRect(RT(canvas).rect(), {-540, -960, 1080, 1920}, "canvas in units");
    ExpectRect(RT(canvas).screenRect(), {0, 0, 540, 960}, "canvas on screen");

    auto* panel = MakeRect(canvas, "Panel", {0, 0});
    RT(panel).anchorMin = {0, 0};
    RT(panel).anchorMax = {1, 1};
    auto* box = MakeRect(panel, "Box", {100, 100});
    // Box sits two levels below the canvas and still reports the canvas's scale.
    EXPECT_FLOAT_EQ(RT(box).canvasScale(), 0.5f);
    ExpectRect(RT(panel).screenRect(), {0, 0, 540, 960}, "full stretch");
    // 100 units are 50 pixels, centred on (270, 480).
    ExpectRect(RT(box).screenRect(), {245, 455, 50, 50}, "box");

    // The local position moves the element further, in canvas units.
    box->transform().set_localPosition(Vector3(20, -10, 0));
    // Moved by (20, -10) units, which is (10, -5) pixels.
    ExpectRect(RT(box).screenRect(), {255, 450, 50, 50}, "moved box");
}

// Excluding the high edges means that of two boxes side by side only one contains a point on their
// shared border.
TEST_F(UITest, ContainsScreenPointIncludesTheLowEdgesOnly) {
    auto* canvas = MakeCanvas();
    auto& rt = RT(MakeRect(canvas, "Box"));  // x 490..590, y 910..1010
    struct Case {
        Vector2 p;
        bool inside;
    } cases[] = {{{490, 910}, true}, {{589.9f, 1009.9f}, true}, {{590, 960}, false},
                 {{489.9f, 960}, false}, {{540, 1010}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(engine::RectTransformUtility::RectangleContainsScreenPoint(rt, c.p), c.inside) << c.p.x << "," << c.p.y;
    // A box scaled to nothing contains nothing.
    rt.transform().set_localScale(Vector3(0));
    // The point is the very spot the box shrank to; a test that included both edges would accept
    // it.
    EXPECT_FALSE(engine::RectTransformUtility::RectangleContainsScreenPoint(rt, {540, 960}));
}

TEST_F(UITest, AnchoredPositionTweensMoveOneAxisOrBothAndStopByTarget) {
    auto* canvas = MakeCanvas();
    auto& rt = RT(MakeRect(canvas, "Box", {100, 100}, {0, 0}));
    engine::tween::AnchorPosX(rt, 200.0f, 1.0f).SetEase(engine::tween::Ease::Linear);
    Frames(2, 0.25f);
    // Halfway through the tween y is changed by hand. The final (200, 30) shows that the tween
    // writes x alone; writing back a whole position from its start would return y to 0.
    rt.set_anchoredPosition({rt.anchoredPosition().x, 30});  // y stays free meanwhile
    Frames(2, 0.25f);
    EXPECT_EQ(rt.anchoredPosition(), Vector2(200, 30));

    const auto both = engine::tween::AnchorPos(rt, {0, 0}, 1.0f).SetEase(engine::tween::Ease::Linear);
    // The rectangle is recorded as the tween's target, which is what Kill looks for below.
    EXPECT_EQ(both.target(), &rt);
    Frames(2, 0.25f);
    EXPECT_NEAR(rt.anchoredPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(rt.anchoredPosition().y, 15.0f, 1e-3f);
    engine::tween::AnchorPosY(rt, 500.0f, 1.0f);
    // Counts the two running tweens; the finished x tween is no longer among them.
    EXPECT_EQ(engine::tween::Tweens::Kill(&rt), 2);
    // Read after Kill, so the check below shows that the rectangle stays where it was stopped for
    // another 0.75 seconds.
    const Vector2 stopped = rt.anchoredPosition();
    Frames(3, 0.25f);
    EXPECT_EQ(rt.anchoredPosition(), stopped);
}

}  // namespace
