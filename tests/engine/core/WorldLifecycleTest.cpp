/*
 * Checks which lifecycle moments components receive, and in what order, as objects are created,
 * switched, moved, copied and destroyed. Recorder appends "label:moment" to a shared trace, and
 * each test compares the trace with the exact sequence it expects, often clearing it first to drop
 * the setup's own entries. Some changes must show at once, others only after Frames has run the
 * loop. The fixture starts and ends with a reset, since objects and phase hooks belong to the
 * world; InstantiateTest adds a detached template on top of that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"
#include "engine/routine/RoutineScheduler.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using engine::Wait;

std::vector<std::string> g_trace;

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
    return out;
}
std::string Trace() { return Joined(g_trace); }

// Writes "label:moment" for each lifecycle moment it receives. Optional hooks
// let a test act inside a moment.
class Recorder : public engine::Component {
    PARCEL_TYPE(Recorder, ::engine::Component)
public:
    // Names the fields that take part in reflection. The copies in InstantiateTest depend on them:
    // a copy records under the template's label, and its two references must arrive in it. The
    // callbacks are not listed.
    static void Describe(engine::reflect::Fields<Recorder>& f) {
        f("label", &Recorder::label)("inside", &Recorder::inside)("outside", &Recorder::outside);
    }

    std::string label = "r";
    Ref<Transform> inside;   // authored references, remapped by copies
    Ref<Transform> outside;
    // Silences update, fixed and gui only, so that long runs do not fill the trace; create,
    // enable, disable, start and destroy are recorded regardless.
    bool recordPerFrame = true;
    std::function<void(Recorder&)> onCreate, onStart, onUpdate;

    // Seen during OnCreate: whether a copy's references were already remapped.
    Transform* insideAtCreate = nullptr;

protected:
    void Record(const char* moment) { g_trace.push_back(label + ":" + moment); }
    void OnCreate() override {
        // Read before anything else in the moment, so it shows what the reference held when
        // creation began.
        insideAtCreate = inside.get();
        Record("create");
        if (onCreate) onCreate(*this);
    }
    void OnEnable() override { Record("enable"); }
    void OnDisable() override { Record("disable"); }
    void OnStart() override {
        Record("start");
        if (onStart) onStart(*this);
    }
    void OnUpdate() override {
        if (recordPerFrame) Record("update");
        // Runs even when per-frame recording is off, so a silent component can still act during
        // the update.
        if (onUpdate) onUpdate(*this);
    }
    void OnFixedUpdate() override {
        if (recordPerFrame) Record("fixed");
    }
    void OnGui() override {
        if (recordPerFrame) Record("gui");
    }
    void OnDestroy() override { Record("destroy"); }
};

class WorldLifecycleTest : public ::testing::Test {
protected:
    // The reset comes before the trace is cleared, because destroying what an earlier test left
    // behind may itself write to the trace.
    void SetUp() override {
        engine::FrameLoop::Reset();
        g_trace.clear();
        engine::Log::SetSink([](engine::LogType, const std::string&) {});
    }
    void TearDown() override {
        engine::FrameLoop::Reset();
        engine::Log::SetSink(nullptr);
    }
    engine::World& world() { return engine::World::Get(); }
    // On an active object AddComponent delivers create and enable before the label is set, so
    // these two appear as "r:create r:enable". On an inactive or detached object the label is in
    // place before any moment comes.
    Recorder* Add(GameObject* object, const std::string& label, bool perFrame = false) {
        auto* r = object->AddComponent<Recorder>();
        r->label = label;
        r->recordPerFrame = perFrame;
        return r;
    }
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine::FrameLoop::Run(dt);
    }
};

// Creation waits until the object is first active and happens once; enable and disable follow each
// switch at once; start needs a frame.
TEST_F(WorldLifecycleTest, CreateAndEnableWhenFirstActive) {
    GameObject* active = world().CreateGameObject("active");
    active->AddComponent<Recorder>()->label = "a";  // label set after create: recorded as "r"
    EXPECT_EQ(Trace(), "r:create r:enable");
    engine::DestroyImmediate(active);

    g_trace.clear();
    GameObject* sleeper = world().CreateGameObject("sleeper");
    sleeper->SetActive(false);
    // The object is asleep, so its create moment is still to come and will carry the label "s".
    Recorder* s = Add(sleeper, "s");
    Frames(2);
    EXPECT_EQ(Trace(), "");  // deferred while inactive; no start either
    sleeper->SetActive(true);
    EXPECT_EQ(Trace(), "s:create s:enable");
    sleeper->SetActive(false);
    sleeper->SetActive(true);
    EXPECT_EQ(Trace(), "s:create s:enable s:disable s:enable");  // created once only
    Frames(1);
    EXPECT_EQ(Trace(), "s:create s:enable s:disable s:enable s:start");

    g_trace.clear();
    s->set_enabled(false);
    // Switching the component alone sends the same pair as switching its object, without a new
    // create or start.
    s->set_enabled(true);
    EXPECT_EQ(Trace(), "s:disable s:enable");
}

// The child itself is on throughout; only the parent's state holds its moments back and later
// takes it out again.
TEST_F(WorldLifecycleTest, AChildUnderAnInactiveParentWaitsForIt) {
    GameObject* parent = world().CreateGameObject("parent");
    parent->SetActive(false);
    GameObject* child = world().CreateGameObject("child", &parent->transform());
    Add(child, "c");
    EXPECT_EQ(Trace(), "");
    parent->SetActive(true);
    EXPECT_EQ(Trace(), "c:create c:enable");
    parent->SetActive(false);
    EXPECT_EQ(Trace(), "c:create c:enable c:disable");
}

TEST_F(WorldLifecycleTest, StartRunsOnceBeforeTheFirstUpdate) {
    GameObject* object = world().CreateGameObject("o");
    Add(object, "a", true);
    Frames(3);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "a:start"), 1);
    const auto start = std::find(g_trace.begin(), g_trace.end(), "a:start");
    const auto firstUpdate = std::find(g_trace.begin(), g_trace.end(), "a:update");
    // Both iterators point into the same vector, so the smaller one is the earlier entry. If no
    // start had been recorded, `start` would be the end and the comparison would fail.
    EXPECT_LT(start, firstUpdate);

    // A component disabled before its first frame starts only once enabled.
    g_trace.clear();
    Recorder* late = Add(world().CreateGameObject("late"), "b", true);
    late->set_enabled(false);
    Frames(2);
    // Two whole frames pass while it is disabled, and neither gives it a start.
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "b:start"), 0);
    late->set_enabled(true);
    Frames(1);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "b:start"), 1);
}

TEST_F(WorldLifecycleTest, AComponentAddedAtRunTimeGetsItsMoments) {
    GameObject* object = world().CreateGameObject("o");
    Recorder* adder = Add(object, "a");
    adder->onUpdate = [](Recorder& self) {
        // Acts in frame 2 only; otherwise a component would be added in every frame.
        if (engine::Time::frameCount() != 2) return;
        auto* added = self.gameObject().AddComponent<Recorder>();
        added->recordPerFrame = true;  // records as "r"
    };
    Frames(1);
    g_trace.clear();
    Frames(1);  // added during this frame's update: created and enabled at once
    // The new component records its per-frame moments, yet there is no "r:gui", although the GUI
    // pass comes after the update in the same frame: before its start it gets none of them.
    EXPECT_EQ(Trace(), "r:create r:enable");
    g_trace.clear();
    Frames(1);
    // Frame 3 begins with a fixed step, but the component has not started at that point, so its
    // first "r:fixed" comes in frame 4.
    EXPECT_EQ(Trace(), "r:start r:update r:gui");
    g_trace.clear();
    Frames(1);
    EXPECT_EQ(Trace(), "r:fixed r:update r:gui");
}

// Destroy only asks. For the rest of the update and the routine phase, parent and child can still
// be reached through their references, and both are gone when the frame is over.
TEST_F(WorldLifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* parent = world().CreateGameObject("parent");
    GameObject* child = world().CreateGameObject("child", &parent->transform());
    Add(parent, "p");
    Add(child, "c");
    const Ref<GameObject> parentRef(parent), childRef(child);
    const Ref<Recorder> childComponent(child->GetComponent<Recorder>());

    bool presentLaterInTheFrame = false;
    Recorder* killer = Add(world().CreateGameObject("killer"), "k");
    killer->onUpdate = [&](Recorder&) {
        if (engine::Time::frameCount() != 2) return;
        engine::Destroy(parentRef.get());
        presentLaterInTheFrame = static_cast<bool>(parentRef) && static_cast<bool>(childRef);
    };
    // A routine resumed after the per-frame steps still sees them.
    bool presentInRoutinePhase = false;
    struct Probe {
        // A coroutine keeps reference parameters as references, so both arguments must outlive it;
        // they are locals of the test, and the routine finishes in frame 2.
        static engine::Routine Run(const Ref<GameObject>& ref, bool& seen) {
            co_yield Wait::NextFrame();
            // The routine is started before frame 1, so the first wait ends in frame 1 and this
            // one in frame 2, after the update that asked for the destruction.
            co_yield Wait::NextFrame();
            seen = static_cast<bool>(ref);
        }
    };
    engine::StartRoutine(*killer, Probe::Run(childRef, presentInRoutinePhase));

    Frames(1);
    g_trace.clear();
    Frames(1);
    EXPECT_TRUE(presentLaterInTheFrame);
    EXPECT_TRUE(presentInRoutinePhase);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);  // children go with their parent
    EXPECT_FALSE(childComponent);
    // The whole subtree is disabled before any part of it is destroyed, parent first both times,
    // so no component reaches its destroy moment while another in the subtree is still enabled.
    EXPECT_EQ(Trace(), "p:disable c:disable p:destroy c:destroy");
    // The killer's own recorder is the one left.
    EXPECT_EQ(world().FindObjectsOfType<Recorder>().size(), 1u);
}

// A child taken out from under a parent before the parent's destruction takes
// effect is not destroyed with it, and must go on as an ordinary live object.
TEST_F(WorldLifecycleTest, AChildRescuedBeforeItsParentIsDestroyedLivesOn) {
    GameObject* parent = world().CreateGameObject("parent");
    GameObject* child = world().CreateGameObject("child", &parent->transform());
    Add(child, "c");
    const Ref<GameObject> childRef(child);
    engine::Destroy(parent);
    child->transform().SetParent(nullptr);
    Frames(1);
    ASSERT_TRUE(childRef);
    // The request made for the parent must not stay with the child, or it would count as doomed
    // although nothing destroys it.
    EXPECT_FALSE(child->destroyRequested());
    g_trace.clear();
    child->SetActive(false);
    // Switching it off and on shows that it still receives moments, not merely that its memory is
    // still there.
    child->SetActive(true);
    EXPECT_EQ(Trace(), "c:disable c:enable");
}

// No frame runs in this test: the references are empty and the moments delivered as soon as the
// call returns.
TEST_F(WorldLifecycleTest, DestroyImmediateIsAtOnce) {
    GameObject* parent = world().CreateGameObject("parent");
    GameObject* child = world().CreateGameObject("child", &parent->transform());
    Add(child, "c");
    const Ref<GameObject> childRef(child);
    g_trace.clear();
    engine::DestroyImmediate(parent);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(Trace(), "c:disable c:destroy");
    EXPECT_TRUE(world().RootObjects().empty());

    // A single component.
    g_trace.clear();
    GameObject* object = world().CreateGameObject("o");
    Recorder* r = Add(object, "x");
    const Ref<Recorder> ref(r);
    g_trace.clear();
    engine::DestroyImmediate(r);
    EXPECT_FALSE(ref);
    // The object outlives its component and must no longer list it.
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(Trace(), "x:disable x:destroy");
}

class InstantiateTest : public WorldLifecycleTest {
protected:
    // A detached template: root with a Recorder whose references point to its
    // own child and to an object outside the template.
    void SetUp() override {
        // Must come first: it resets the world, and the outside object has to belong to the world
        // the test then uses.
        WorldLifecycleTest::SetUp();
        outsideObject = world().CreateGameObject("outside");
        root = world().CreateDetached("template");
        child = world().CreateDetached("part");
        // Parenting does not hand over ownership here; the fixture keeps both objects in its own
        // pointers. Passing false leaves the child's local values as they are.
        child->transform().SetParent(&root->transform(), false);
        child->transform().set_localPosition({0, 1, 0});
        root->transform().set_localPosition({5, 0, 0});
        // The objects are detached, so adding components delivers nothing and the trace stays
        // empty for the tests.
        recorder = Add(root.get(), "t");
        recorder->inside = &child->transform();
        recorder->outside = &outsideObject->transform();
        Add(child.get(), "tc");
        engine::World::MarkTemplate(*root);
    }
    void TearDown() override {
        // The fixture owns the template, so it releases the child and then the root before the
        // world is reset.
        child.reset();
        root.reset();
        WorldLifecycleTest::TearDown();
    }
    GameObject* outsideObject = nullptr;
    std::unique_ptr<GameObject> root, child;
    Recorder* recorder = nullptr;
};

TEST_F(InstantiateTest, AnActiveTemplateCopyIsCreatedDuringTheCopy) {
    EXPECT_EQ(Trace(), "");  // templates get no moments
    GameObject* copy = engine::Instantiate(*root);
    // A copy comes to life object by object: the root gets create and enable before its child gets
    // either.
    EXPECT_EQ(Trace(), "t:create t:enable tc:create tc:enable");

    auto* copied = copy->GetComponent<Recorder>();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copy->transform().childCount(), 1);
    Transform* copiedChild = copy->transform().GetChild(0);
    EXPECT_EQ(copied->inside.get(), copiedChild);            // into the copy
    // References have to be remapped before the first moment is sent, so that OnCreate can already
    // follow them into the copy.
    EXPECT_EQ(copied->insideAtCreate, copiedChild);          // already so at creation
    EXPECT_EQ(copied->outside.get(), &outsideObject->transform());  // outside stays outside
    EXPECT_EQ(recorder->inside.get(), &child->transform());  // the template is untouched
    EXPECT_EQ(copy->transform().position(), Vector3(5, 0, 0));
    // The template's local values carry over: root (5,0,0) plus child (0,1,0) gives (5,1,0).
    EXPECT_EQ(copiedChild->position(), Vector3(5, 1, 0));
    EXPECT_FALSE(copy->isTemplate());
}

TEST_F(InstantiateTest, AnInactiveTemplateCopyWaitsForActivation) {
    // The copy takes over the template's own active flag, so it is born asleep and has no moments
    // yet.
    root->SetActive(false);
    GameObject* copy = engine::Instantiate(*root);
    EXPECT_EQ(Trace(), "");
    EXPECT_FALSE(copy->activeSelf());
    copy->SetActive(true);
    // The delayed creation runs in the same order as that of a copy made active.
    EXPECT_EQ(Trace(), "t:create t:enable tc:create tc:enable");
}

TEST_F(InstantiateTest, ACopyUnderAParentKeepsItsLocalValues) {
    GameObject* holder = world().CreateGameObject("holder");
    holder->transform().set_localPosition({0, 0, 10});
    GameObject* copy = engine::Instantiate(*root, &holder->transform());
    EXPECT_EQ(copy->transform().parent(), &holder->transform());
    EXPECT_EQ(copy->transform().localPosition(), Vector3(5, 0, 0));
    // The local (5,0,0) is kept and the holder's (0,0,10) added to it; had the world place been
    // kept, the position would still be (5,0,0).
    EXPECT_EQ(copy->transform().position(), Vector3(5, 0, 10));
}

// Quarter turns go through sines and cosines that are not exact in floating point, so the values
// are compared within a small tolerance.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(WorldLifecycleTest, SetParentWithAndWithoutKeepingTheWorldPlacement) {
    GameObject* parent = world().CreateGameObject("parent");
    parent->transform().set_localPosition({10, 0, 0});
    parent->transform().set_localEulerAngles({0, 90, 0});
    parent->transform().set_localScale({2, 2, 2});

    GameObject* kept = world().CreateGameObject("kept");
    kept->transform().set_localPosition({1, 2, 3});
    kept->transform().SetParent(&parent->transform(), true);
    ExpectNear(kept->transform().position(), {1, 2, 3});
    // To keep the world scale at 1 under a parent scaled by 2, the local scale has to become 0.5;
    // position and rotation are rewritten in the same way.
    ExpectNear(kept->transform().lossyScale(), {1, 1, 1});
    ExpectNear(kept->transform().forward(), {0, 0, 1});

    GameObject* local = world().CreateGameObject("local");
    local->transform().set_localPosition({1, 2, 3});
    local->transform().SetParent(&parent->transform(), false);
    // Without keeping the place the local values stay, and the object moves in the world instead.
    ExpectNear(local->transform().localPosition(), {1, 2, 3});
    // Turned a quarter about y (x → -z, z → x), doubled, moved by 10 along x.
    ExpectNear(local->transform().position(), {10 + 6, 4, -2});
    ExpectNear(local->transform().forward(), {1, 0, 0});

    // Back to the root, keeping the world placement.
    local->transform().SetParent(nullptr, true);
    // At the root local and world placement are the same, so the local position now reads what the
    // world position was.
    ExpectNear(local->transform().localPosition(), {16, 4, -2});
    // Only "kept" is left; the parent must have dropped "local" from its children.
    EXPECT_EQ(parent->transform().childCount(), 1);
}

TEST_F(WorldLifecycleTest, SetParentUnderAnInactiveParentDisables) {
    GameObject* parent = world().CreateGameObject("parent");
    parent->SetActive(false);
    GameObject* object = world().CreateGameObject("o");
    Add(object, "o");
    g_trace.clear();
    object->transform().SetParent(&parent->transform());
    // The object's own flag was not touched; it is inactive purely through its new parent.
    EXPECT_FALSE(object->activeInHierarchy());
    EXPECT_EQ(Trace(), "o:disable");
}

// Covers three ways of being out of sight: an object switched off itself (b), one under a parent
// switched off later (c), and a detached template (t). The flag brings back the first two but
// never the third.
TEST_F(WorldLifecycleTest, FindObjectsOfTypeWithAndWithoutInactive) {
    Recorder* a = Add(world().CreateGameObject("a"), "a");
    GameObject* hidden = world().CreateGameObject("hidden");
    hidden->SetActive(false);
    Recorder* b = Add(hidden, "b");
    GameObject* hiddenParent = world().CreateGameObject("hiddenParent");
    Recorder* c = Add(world().CreateGameObject("c", &hiddenParent->transform()), "c");
    hiddenParent->SetActive(false);
    Recorder* d = Add(world().CreateGameObject("d"), "d");
    auto templateObject = world().CreateDetached("template");
    Add(templateObject.get(), "t");

    EXPECT_EQ(world().FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{a, d}));
    // The results come in creation order, with the inactive ones in their places rather than at
    // the end.
    EXPECT_EQ(world().FindObjectsOfType<Recorder>(true), (std::vector<Recorder*>{a, b, c, d}));
    EXPECT_EQ(world().FindObjectOfType<Recorder>(), a);
    engine::DestroyImmediate(&a->gameObject());
    EXPECT_EQ(world().FindObjectOfType<Recorder>(), d);
    // With a gone, b is the oldest recorder left, but it is inactive, so the plain search above
    // skips it and gives d.
    EXPECT_EQ(world().FindObjectOfType<Recorder>(true), b);
}

// The documented order of one frame, seen by a component with routines and
// by the phase hooks.
TEST_F(WorldLifecycleTest, FrameOrder) {
    // The hooks belong to the current world, so the reset in TearDown removes them and later tests
    // do not see them.
    engine::FramePhaseHooks& hooks = world().hooks();
    hooks.physicsStep = [](float) { g_trace.push_back("physics"); };
    hooks.input = [] { g_trace.push_back("input"); };
    hooks.render = [] { g_trace.push_back("render"); };
    hooks.audio = [](float) { g_trace.push_back("audio"); };
    hooks.beginGui = [] { g_trace.push_back("beginGui"); };
    hooks.endGui = [] { g_trace.push_back("endGui"); };

    struct Routines {
        static engine::Routine EachFrame(const char* name) {
            for (;;) {
                co_yield Wait::NextFrame();
                g_trace.push_back(name);
            }
        }
        static engine::Routine EachEndOfFrame() {
            for (;;) {
                co_yield Wait::EndOfFrame();
                g_trace.push_back("a:endOfFrame");
            }
        }
    };
    GameObject* object = world().CreateGameObject("o");
    Recorder* a = Add(object, "a", true);
    // Per-frame recording is off, so its entries mark just its start and the place of the
    // destruction phase.
    Recorder* doomed = Add(world().CreateGameObject("doomed"), "d");
    a->onStart = [](Recorder& self) {
        engine::StartRoutine(self, Routines::EachFrame("a:routine"));
        engine::StartRoutine(self, Routines::EachEndOfFrame());
    };
    a->onUpdate = [doomed](Recorder&) {
        // The raw pointer is used in frame 2 alone, while the component still exists.
        if (engine::Time::frameCount() == 2) engine::Destroy(doomed);
    };
    // Drops the create and enable entries of the setup, so that the list begins with the first
    // phase of frame 1.
    g_trace.clear();

    Frames(2);  // one physics step a frame at 0.02 s
    // Frame 1 has no "a:fixed", because the fixed step runs before the start pass, and no
    // "a:routine", because a NextFrame wait begun in OnStart ends in frame 2. The end-of-frame
    // wait is met in frame 1 already. In frame 2 the destruction falls after the routines and
    // before rendering, so a destroyed component is never drawn in that frame.
    const std::vector<std::string> expected = {
        // Frame 1: the new component starts; its first routine steps run inside OnStart.
        "physics", "input", "a:start", "d:start", "a:update", "render", "audio", "beginGui", "a:gui", "endGui",
        "a:endOfFrame",
        // Frame 2.
        "a:fixed", "physics", "input", "a:update", "a:routine", "d:disable", "d:destroy", "render",
        "audio", "beginGui", "a:gui", "endGui", "a:endOfFrame"};
    EXPECT_EQ(g_trace, expected);
}

}  // namespace
