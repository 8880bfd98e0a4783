/*
 * Checks how the layout adapts to screens of different shapes, first one helper at a time and then
 * both together. The matcher compares the screen's shape with 1080 x 1920 and sets the scaler's
 * match value, the scaler gives the canvas its height, and the locator moves its element by the
 * parent's height beyond 1920. A change of screen passes along that chain, so the combined test
 * needs more than one frame to settle.
 */
#include "../../engine/ui/UITestSupport.h"
#include "Framework/UI/CanvasRatioMatcher.h"
#include "Framework/UI/UILocator.h"
#include "engine/ui/CanvasScaler.h"

namespace {

using Framework::UI::CanvasRatioMatcher;
using Framework::UI::UILocator;
using engine::Vector2;
using ui_test::UITest;

using FittingTest = UITest;

// The local y becomes (1920 - parent height) x ratio. A 2340 parent at 0.5 gives -210, and a 1600
// parent at 1 gives +320, since a shorter parent moves the element up.
TEST_F(FittingTest, TheLocatorShiftsByItsShareOfTheParentsExtraHeight) {
    auto* canvas = MakeCanvas();
    auto* parent = MakeRect(canvas, "Parent", {1080, 1920});
    auto* element = MakeRect(parent, "Element", {200, 200}, {0, 75});
    // The 999 must vanish, because the locator sets y rather than adding to it, while the x of 12
    // must survive.
    element->transform().set_localPosition({12, 999, 0});
    auto* locator = element->AddComponent<UILocator>();
    EXPECT_FLOAT_EQ(locator->ratio, 1.0f);
    struct Case {
        float ratio, parentHeight, y;
    } cases[] = {
        {1.0f, 1920, 0}, {0.5f, 2340, -210}, {1.0f, 2340, -420}, {1.0f, 1600, 320}, {0.0f, 2340, 0}, {2.0f, 2000, -160},
    };
    // One element serves all the cases in turn, which shows that shifts do not add up: after -210
    // the next case gives -420, not -630.
    for (const Case& c : cases) {
        locator->ratio = c.ratio;
        parent->GetComponent<engine::RectTransform>()->set_sizeDelta({1080, c.parentHeight});
        Frames(1);
        EXPECT_NEAR(element->transform().localPosition().y, c.y, 1e-3f) << c.ratio << " under " << c.parentHeight;
    }
    EXPECT_FLOAT_EQ(element->transform().localPosition().x, 12.0f);
    EXPECT_EQ(element->GetComponent<engine::RectTransform>()->anchoredPosition(), Vector2(0, 75));
}

// The parent has no RectTransform and so no height to compare. Treating that as a height of 0
// would move the element to 1920 instead of leaving it at 33.
TEST_F(FittingTest, TheLocatorDoesNothingWithoutARectangleAboveIt) {
    auto* holder = engine::World::Get().CreateGameObject("Plain");
    auto* element = MakeRect(holder, "Element");
    element->transform().set_localPosition({0, 33, 0});
    element->AddComponent<UILocator>();
    Frames(2);
    EXPECT_FLOAT_EQ(element->transform().localPosition().y, 33.0f);
}

// The dividing line is 1080 / 1920 = 0.5625, and equality counts as wide: 1440 x 2560 has the same
// ratio and gives 1. One pixel less in width, 1079 x 1920, gives 0.
TEST_F(FittingTest, TheMatcherMatchesTheHeightOnWideScreensAndTheWidthOnNarrowOnes) {
    auto* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    canvas->AddComponent<CanvasRatioMatcher>()->canvasScaler = scaler;
    struct Case {
        int width, height;
        float match;
    } cases[] = {
        {1080, 1920, 1}, {1080, 2340, 0}, {1440, 2560, 1}, {1079, 1920, 0}, {1081, 1920, 1}, {1920, 1080, 1},
    };
    for (const Case& c : cases) {
        // Neither outcome is 0.5, so a value left over from the previous case cannot pass.
        scaler->matchWidthOrHeight = 0.5f;
        engine::Screen::SetSize(c.width, c.height);
        Frames(1);
        EXPECT_EQ(scaler->matchWidthOrHeight, c.match) << c.width << " x " << c.height;
    }
}

TEST_F(FittingTest, OnATallPhoneTheCanvasKeepsItsWidthAndTheLocatorFollowsItsHeight) {
    // The canvas as the scenes author it: a 1080 x 1920 reference, fitted
    // by the matcher, with a located element directly under it.
    auto* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    canvas->AddComponent<CanvasRatioMatcher>()->canvasScaler = scaler;
    auto* element = MakeRect(canvas, "Element");
    element->AddComponent<UILocator>()->ratio = 0.5f;
    struct Case {
        int width, height;
        float canvasHeight, y;
    } cases[] = {
        {1080, 1920, 1920, 0},
        {1080, 2340, 2340, -210},
        {540, 1170, 2340, -210},  // the same shape at half the pixels
        {1440, 1920, 1920, 0},    // wider than the reference: the height fits
    };
    // At 540 x 1170 the width fits at a scale of 0.5, and 1170 / 0.5 is again 2340 units. At 1440
    // x 1920 the height fits at scale 1, so nothing is left to shift by.
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.width, c.height);
        Frames(2);  // the matcher and the locator, in either order
        EXPECT_NEAR(canvas->GetComponent<engine::RectTransform>()->rect().height, c.canvasHeight, 1e-2f)
            << c.width << " x " << c.height;
        EXPECT_NEAR(element->transform().localPosition().y, c.y, 1e-2f) << c.width << " x " << c.height;
    }
}

}  // namespace
