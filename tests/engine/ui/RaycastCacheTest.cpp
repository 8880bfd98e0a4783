// The raycast reads each canvas's targets from a cache: every change of the
// hierarchy, of what is active or enabled and of the raycast switches must
// show in the very next raycast.

#include <functional>
#include <string>

#include "UITestSupport.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace {

using engine::GameObject;
using ui_test::kCentre;
using ui_test::UITest;

class RaycastCacheTest : public UITest {};

// A canvas with a group holding two images at the centre, "Above" drawn
// over "Below".
struct Scene {
    GameObject* canvas;
    GameObject* group;
    GameObject* below;
    GameObject* above;
};

// Gives the name of the graphic that a raycast at the screen centre returns, or an empty string
// when it hits nothing, so an expected "" below means that no graphic was left to hit.
std::string HitName() {
    const engine::Graphic* hit = engine::EventSystem::current().Raycast(kCentre);
    return hit ? hit->gameObject().name() : "";
}

TEST_F(RaycastCacheTest, TheNextRaycastSeesEveryChange) {
    struct Case {
        const char* change;
        std::function<void(Scene&)> apply;
        const char* hit;
    };
    // Each entry changes the scene in one way and names what the raycast must hit afterwards. "The
    // lower image moved last", for example, makes Below the canvas's second child, after the
    // group, so it is drawn over Above and wins.
    const Case cases[] = {
        {"deactivate the top image", [](Scene& s) { s.above->SetActive(false); }, "Below"},
        {"disable the top image", [](Scene& s) { s.above->GetComponent<engine::Image>()->set_enabled(false); },
         "Below"},
        {"the top image is no raycast target",
         [](Scene& s) { s.above->GetComponent<engine::Image>()->raycastTarget = false; }, "Below"},
        {"the group lets raycasts through",
         [](Scene& s) { s.group->GetComponent<engine::CanvasGroup>()->blocksRaycasts = false; }, ""},
        {"that group disabled",
         [](Scene& s) {
             auto* group = s.group->GetComponent<engine::CanvasGroup>();
             group->blocksRaycasts = false;
             // A disabled group no longer counts: its blocksRaycasts = false has no effect, and
             // Above is hit.
             group->set_enabled(false);
         },
         "Above"},
        {"the top image taken out of the canvas", [](Scene& s) { s.above->transform().SetParent(nullptr); },
         "Below"},
        {"the lower image moved last", [](Scene& s) { s.below->transform().SetParent(&s.canvas->transform(), false); },
         "Below"},
        {"a new image on top", [](Scene& s) { UITest::MakeImage(s.group, "New"); }, "New"},
        {"an image added to an object on top",
         [](Scene& s) { UITest::MakeRect(s.group, "Late")->AddComponent<engine::Image>(); }, "Late"},
        {"the top image destroyed at once", [](Scene& s) { engine::DestroyImmediate(s.above); }, "Below"},
        {"its graphic destroyed at once",
         [](Scene& s) { engine::DestroyImmediate(s.above->GetComponent<engine::Image>()); }, "Below"},
        {"the group's object destroyed after a frame",
         [](Scene& s) {
             engine::Destroy(s.group);
             // Destroy takes effect only once a frame has run; the DestroyImmediate cases above
             // need none.
             engine::FrameLoop::Run(0.02f);
         },
         ""},
        {"the canvas deactivated", [](Scene& s) { s.canvas->SetActive(false); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A fresh engine per case keeps one case's objects out of the next and restores the screen
        // size that kCentre assumes.
        ResetEngine();
        Scene s;
        s.canvas = MakeCanvas();
        s.group = MakeRect(s.canvas, "Group", {500, 500});
        s.group->AddComponent<engine::CanvasGroup>();
        s.below = MakeImage(s.group, "Below", {300, 300});
        s.above = MakeImage(s.group, "Above");
        // This raycast has to come before the change: it fills the cache with Above on top, so a
        // change that failed to refresh the cache would show as a stale hit below.
        ASSERT_EQ(HitName(), "Above");
        c.apply(s);
        EXPECT_EQ(HitName(), c.hit);
    }
}

}  // namespace
