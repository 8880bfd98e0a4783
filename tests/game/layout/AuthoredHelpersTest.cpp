// The helpers as a scene file authors them: the entries below are the ones
// meant for the game's main scene, placed in a scene of the same shape.

#include "../../engine/ui/UITestSupport.h"
#include "Framework/UI/CanvasGroupBlinker.h"
#include "Framework/UI/CanvasRatioMatcher.h"
#include "Framework/UI/UILocator.h"
#include "engine/assets/Assets.h"
#include "engine/ui/CanvasScaler.h"

namespace {

using engine::reflect::Json;
using ui_test::UITest;

// The reference is an object's name, so it reaches the scaler only while Scene() calls its canvas
// object "UI".
const char* const kMatcher = R"({"type": "CanvasRatioMatcher", "fields": {"canvasScaler": {"ref": "UI"}}})";
// A negative ratio raises the element on a canvas taller than 1920, where a positive one lowers
// it.
const char* const kLocator = R"({"type": "UILocator", "fields": {"ratio": -0.5}})";
const char* const kBlinkerGroup = R"({"type": "CanvasGroup"})";
const char* const kBlinker = R"({"type": "CanvasGroupBlinker", "fields": {"time": 0.5}})";

Json Rect(Json anchorMin, Json anchorMax, Json position, Json size) {
    return Json{{"type", "RectTransform"},
                {"fields", {{"anchorMin", anchorMin}, {"anchorMax", anchorMax}, {"anchoredPosition", position}, {"sizeDelta", size}}}};
}

Json Scene() {
    // Anchors from 0 to 1 with no extra size make a rectangle fill its parent. "Fail" therefore
    // has the canvas's height, and that is the height the panel's locator measures.
    const Json stretch = Rect({0, 0}, {1, 1}, {0, 0}, {0, 0});
    Json panel{{"name", "Panel"}, {"components", {Rect({0.5, 0.5}, {0.5, 0.5}, {0, 180}, {900, 620}), Json::parse(kLocator)}}};
    Json hint{{"name", "Hint Strip"},
              {"components", {Rect({0.5, 0}, {0.5, 0}, {0, 640}, {960, 120}), Json::parse(kBlinkerGroup), Json::parse(kBlinker)}}};
    // The scaler starts at 0.5, a value the matcher does not choose for this screen, so the 0
    // expected later has to come from the matcher.
    Json ui{{"name", "UI"},
            {"components",
             {Rect({0.5, 0.5}, {0.5, 0.5}, {0, 0}, {100, 100}), Json{{"type", "Canvas"}},
              Json{{"type", "CanvasScaler"}, {"fields", {{"referenceResolution", {1080, 1920}}, {"matchWidthOrHeight", 0.5}}}},
              Json::parse(kMatcher)}},
            {"children",
             {Json{{"name", "Fail"}, {"components", {stretch}}, {"children", {panel}}},
              Json{{"name", "Play"},
                   {"components", {stretch}},
                   {"children", {Json{{"name", "Tutorial"}, {"components", {stretch}}, {"children", {hint}}}}}}}}};
    return Json{{"objects", {ui}}};
}

using AuthoredHelpersTest = UITest;

TEST_F(AuthoredHelpersTest, TheMainSceneEntriesFitTheCanvasAndItsScreens) {
    engine::Screen::SetSize(1080, 2340);
    engine::World::Get().Adopt(engine::Assets::BuildScene("layout helpers", Scene()),
                               engine::World::Get().activeSceneHandle());
    // Two frames let the new canvas height reach the locator whichever helper updates first. They
    // also put 0.04 s on the blinker's clock, which the frame counts below rely on.
    Frames(2);
    auto* ui = engine::World::Get().Find("UI");
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight, 0.0f) << "narrow: match the width";
    // The canvas is 2340 units high; the panel keeps its distance from the top.
    auto* panel = engine::World::Get().Find("Panel");
    // The canvas is 420 units taller than 1920, and -420 x -0.5 gives 210 upwards.
    EXPECT_NEAR(panel->transform().localPosition().y, 210.0f, 1e-3f);
    // At this width one canvas unit is one pixel. The panel's centre lies at 1170 + 180 + 210 =
    // 1560 from the bottom, so 780 from the top, as it would on a 1920 screen.
    const engine::Rect screen = panel->GetComponent<engine::RectTransform>()->screenRect();
    EXPECT_NEAR(2340.0f - (screen.y + screen.height / 2), 960.0f - 180.0f, 1e-2f);

    auto* hint = engine::World::Get().Find("Hint Strip")->GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(hint->alpha(), 1.0f);
    // The eighth frame brings the clock to 0.54 s and toggles the group, and the count then
    // restarts from zero.
    Frames(8, 0.0625f);  // 0.04 s of the first frames and 0.5 s more: past the half second
    EXPECT_EQ(hint->alpha(), 0.0f);
    Frames(8, 0.0625f);  // exactly 0.5 s since the toggle
    EXPECT_EQ(hint->alpha(), 0.0f);
    Frames(1, 0.0625f);
    EXPECT_EQ(hint->alpha(), 1.0f);
}

}  // namespace
