/*
 * Drives the pointer over small canvas trees and checks which objects hear of it, and in what
 * order. Recorder components write every call they get into one journal owned by the fixture; a
 * test presses, moves or releases, then compares and empties the journal with Take(). Because
 * Take() empties it, each comparison covers just the events since the one before, and hover state
 * carries over from step to step within a test. Elements sit around the screen centre, so offsets
 * from kCentre decide what is hit.
 */
#include <stdexcept>
#include <utility>

#include "UITestSupport.h"
#include "engine/ui/EventSystem.h"

namespace {

using engine::Vector2;
using ui_test::kCentre;
using ui_test::UITest;

// Writes "name:down", "name:up", "name:exit" into a shared journal.
class Recorder : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerExitHandler {
    PARCEL_TYPE(Recorder, ::engine::Component)
public:
    // Must be set before any event arrives, as Note writes through it; Listen does that.
    std::vector<std::string>* journal = nullptr;
    // A copy of the latest event, so a test can read it after the handler has returned.
    engine::PointerEventData last;
    bool throwOnDown = false;
    void OnPointerDown(engine::PointerEventData& e) override {
        Note("down", e);
        // Thrown after the note is taken, so the journal shows that the call arrived even when it
        // fails.
        if (throwOnDown) throw std::runtime_error("broken handler");
    }
    void OnPointerUp(engine::PointerEventData& e) override { Note("up", e); }
    void OnPointerExit(engine::PointerEventData& e) override { Note("exit", e); }

private:
    void Note(const char* what, engine::PointerEventData& e) {
        last = e;
        journal->push_back(gameObject().name() + ":" + what);
    }
};

class EventSystemTest : public UITest {
protected:
    std::vector<std::string> journal;
    // Adds a recorder that writes into the shared journal, which keeps calls to different objects
    // in one sequence.
    Recorder* Listen(engine::GameObject* go) {
        auto* r = go->AddComponent<Recorder>();
        r->journal = &journal;
        return r;
    }
    // Returns the events so far and leaves the journal empty for the next step.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

TEST_F(EventSystemTest, TheTopmostTargetReceivesAndHidesWhatLiesBelow) {
    auto* canvas = MakeCanvas();
    auto* below = MakeImage(canvas, "Below", {300, 300});
    Listen(below);
    auto* above = MakeImage(canvas, "Above", {100, 100});
    Listen(above);

    Press(kCentre);  // both contain it; Above is drawn later
    Release(kCentre);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Above:down", "Above:up"}));

    // 120 to the right is outside Above, which reaches 50 from the centre, but inside Below, which
    // reaches 150.
    Press(kCentre + Vector2(120, 0));  // only Below is there; the pointer has left Above
    Release(kCentre + Vector2(120, 0));
    EXPECT_EQ(Take(), (std::vector<std::string>{"Below:down", "Above:exit", "Below:up"}));

    // Not a raycast target: it neither receives nor hides.
    above->GetComponent<engine::Image>()->raycastTarget = false;
    Press(kCentre);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Below:down"}));
}

TEST_F(EventSystemTest, AHitWithoutHandlersGoesToItsNearestHandlingAncestor) {
    auto* canvas = MakeCanvas();
    auto* outer = MakeRect(canvas, "Outer");
    Listen(outer);
    auto* button = MakeImage(outer, "Button", {200, 100});
    Listen(button);
    auto* caption = MakeImage(button, "Caption", {50, 20});  // drawn on top, no handlers

    // The search goes up from Caption and stops at Button, so Outer hears nothing although it has
    // handlers too.
    Press(kCentre);
    Release(kCentre);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Button:down", "Button:up"}));
    // The hovered object is the one actually hit, not the ancestor that handled the event.
    EXPECT_EQ(engine::EventSystem::current().hoveredObject(), caption);
}

TEST_F(EventSystemTest, AnActiveFullScreenBlockerSwallowsEverything) {
    auto* canvas = MakeCanvas();
    Listen(MakeImage(canvas, "Button"));
    // Zero size with anchors at opposite corners of the canvas stretches it over the whole screen.
    // It has no handlers, and Button is its sibling rather than an ancestor, so the events end
    // there.
    auto* blocker = MakeImage(canvas, "Blocker", {0, 0});
    auto* rt = blocker->GetComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};

    // The centre, where Button lies, and two opposite corner pixels of the 1080 x 1920 screen.
    for (Vector2 p : {kCentre, Vector2(0, 0), Vector2(1079, 1919)}) {
        Press(p);
        Release(p);
    }
    EXPECT_TRUE(Take().empty());

    blocker->SetActive(false);
    Press(kCentre);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Button:down"}));
}

TEST_F(EventSystemTest, AGroupThatDoesNotBlockRaycastsIsPassedOver) {
    auto* canvas = MakeCanvas();
    Listen(MakeImage(canvas, "Below"));
    auto* overlay = MakeRect(canvas, "Overlay", {500, 500});
    auto* group = overlay->AddComponent<engine::CanvasGroup>();
    Listen(MakeImage(overlay, "Above"));

    Press(kCentre);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Above:down"}));
    Release(kCentre);
    // Drops Above:up, so that the next comparison holds the second press alone.
    Take();

    group->blocksRaycasts = false;
    Press(kCentre);  // Above is no longer under the pointer as far as input goes
    // Above is left because the group changed, without the pointer moving. Within the frame the
    // press is delivered before the exit.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Below:down", "Above:exit"}));
}

// Kinds a component is seen as come from its reflected bases: a graphic or a
// group of a class that declares no reflected type of its own still counts.
class PlainImage : public engine::Image {};
class PlainGroup : public engine::CanvasGroup {};

TEST_F(EventSystemTest, SubclassesWithoutTypesOfTheirOwnAreGraphicsAndGroups) {
    auto* canvas = MakeCanvas();
    Listen(MakeImage(canvas, "Below"));
    auto* above = MakeRect(canvas, "Above", {100, 100});
    above->AddComponent<PlainImage>();
    Listen(above);

    // If PlainImage were not taken for a graphic, the press would fall through to Below.
    Press(kCentre);
    Release(kCentre);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Above:down", "Above:up"}));

    // If PlainGroup were not taken for a group, its flag would be ignored and Above would be
    // pressed again.
    above->AddComponent<PlainGroup>()->blocksRaycasts = false;
    Press(kCentre);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Below:down", "Above:exit"}));
}

TEST_F(EventSystemTest, TheReleaseGoesToThePressedObjectWhereverThePointerIs) {
    auto* canvas = MakeCanvas();
    auto* a = Listen(MakeImage(canvas, "A", {100, 100}, {-200, 0}));
    Listen(MakeImage(canvas, "B", {100, 100}, {200, 0}));
    const Vector2 overA = kCentre + Vector2(-200, 0), overB = kCentre + Vector2(200, 0);

    engine::Time::set_timeScale(0.5f);  // the press time is real time
    Frames(5, 0.02f);
    Press(overA);
    Move(overB);
    Release(overB);
    // B hears nothing, neither down nor up: the pressed object keeps the release even after the
    // pointer has left it.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A:down", "A:exit", "A:up"}));
    EXPECT_EQ(a->last.pressPosition, overA);
    EXPECT_EQ(a->last.position, overB);
    // Five frames of 0.02 make 0.10 seconds and the press's own frame the remaining 0.02. Scaled
    // time would read half of that, 0.06.
    EXPECT_NEAR(a->last.pressTime, 0.12f, 1e-5f);
}

TEST_F(EventSystemTest, ExitReachesEveryObjectLeftButNotTheOnesStillContainingThePointer) {
    auto* canvas = MakeCanvas();
    auto* panel = MakeImage(canvas, "Panel", {600, 600});
    Listen(panel);
    auto* button = MakeImage(panel, "Button", {200, 200});
    Listen(button);
    Listen(MakeImage(button, "Caption", {50, 50}));

    // From the centre, Caption reaches 25 pixels, Button 100 and Panel 300, so offsets of 80 and
    // 200 each leave exactly one of them.
    Move(kCentre);                     // over Caption
    Move(kCentre + Vector2(80, 0));    // Caption -> Button: only Caption is left
    EXPECT_EQ(Take(), (std::vector<std::string>{"Caption:exit"}));
    Move(kCentre + Vector2(200, 0));   // Button -> Panel
    EXPECT_EQ(Take(), (std::vector<std::string>{"Button:exit"}));
    Move(kCentre);                     // back in: no exit
    EXPECT_TRUE(Take().empty());
    Move(Vector2(10, 10));             // off everything: the whole chain, innermost first
    EXPECT_EQ(Take(), (std::vector<std::string>{"Caption:exit", "Button:exit", "Panel:exit"}));

    // An element that goes away under the pointer is simply no longer hovered.
    Move(kCentre);
    // Takes Caption, the object under the pointer, away together with Button; neither gets an exit
    // on the next move, which finds Panel.
    button->SetActive(false);
    Move(kCentre + Vector2(1, 0));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(engine::EventSystem::current().hoveredObject(), panel);
}

TEST_F(EventSystemTest, EventsArriveOncePerFrameAndAThrowingHandlerIsLogged) {
    auto* canvas = MakeCanvas();
    MakeCanvas("Second");  // two canvases still process the pointer once
    auto* r = Listen(MakeImage(canvas, "Button"));
    r->throwOnDown = true;
    LogCapture log;
    Press(kCentre);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Button:down"}));
    EXPECT_EQ(log.Count("[EventSystem] broken handler"), 1);
    Release(kCentre);
    // The exception did not lose the pressed object, so the release still finds its way to it.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Button:up"}));
}

}  // namespace
