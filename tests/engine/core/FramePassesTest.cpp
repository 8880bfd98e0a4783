// The per-frame passes (start, fixed step, update, GUI) visit components in
// creation order, whatever happens to them during a pass, and whichever of
// the moments their classes override.

#include <functional>
#include <string>
#include <vector>

#include "../../support/EngineFixture.h"
#include "engine/core/Component.h"

namespace {

using engine::GameObject;

std::vector<std::string> g_trace;

std::string Trace() {
    std::string out;
    for (const std::string& p : g_trace) out += (out.empty() ? "" : " ") + p;
    return out;
}

// Records its start and updates as "label:moment"; a test acts inside them.
class Stepper : public engine::Component {
    PARCEL_TYPE(Stepper, ::engine::Component)
public:
    std::string label;
    std::function<void()> onStart, onUpdate;

protected:
    void OnStart() override {
        g_trace.push_back(label + ":start");
        if (onStart) onStart();
    }
    void OnUpdate() override {
        g_trace.push_back(label + ":update");
        if (onUpdate) onUpdate();
    }
};

// Classes that take part in some per-frame moments only: one of its own,
// one inherited, and one without a reflected type of its own.
class GuiOnly : public engine::Component {
    PARCEL_TYPE(GuiOnly, ::engine::Component)
protected:
    void OnGui() override { g_trace.push_back("gui"); }
};
class FixedOnly : public engine::Component {
    PARCEL_TYPE(FixedOnly, ::engine::Component)
protected:
    void OnFixedUpdate() override { g_trace.push_back("fixed"); }
};
class InheritsUpdate : public Stepper {
    PARCEL_TYPE(InheritsUpdate, Stepper)
};
class UntypedUpdate : public engine::Component {
protected:
    void OnUpdate() override { g_trace.push_back("untyped"); }
};
class Inert : public engine::Component {
    PARCEL_TYPE(Inert, ::engine::Component)
};

class FramePassesTest : public EngineFixture {
protected:
    void ResetEngine() override {
        EngineFixture::ResetEngine();
        g_trace.clear();
    }
    Stepper* Add(const std::string& label, GameObject* object = nullptr) {
        if (!object) object = engine::World::Get().CreateGameObject(label);
        auto* s = object->AddComponent<Stepper>();
        s->label = label;
        return s;
    }
    std::string Frame() {
        g_trace.clear();
        engine::FrameLoop::Run(0.02f);
        return Trace();
    }
};

TEST_F(FramePassesTest, EachClassGetsTheMomentsItOverridesEveryFrame) {
    GameObject* object = engine::World::Get().CreateGameObject("o");
    object->AddComponent<Inert>();
    object->AddComponent<GuiOnly>();
    object->AddComponent<FixedOnly>();
    object->AddComponent<InheritsUpdate>()->label = "i";
    object->AddComponent<UntypedUpdate>();
    EXPECT_EQ(Frame(), "i:start i:update untyped gui");  // no fixed step before the first start
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Frame(), "fixed i:update untyped gui");
}

// A component whose object was inactive starts late but keeps its place in
// creation order; so does one disabled and enabled again.
TEST_F(FramePassesTest, LateStartAndReEnableKeepCreationOrder) {
    GameObject* sleeper = engine::World::Get().CreateGameObject("a");
    sleeper->SetActive(false);
    Add("a", sleeper);
    Stepper* b = Add("b");
    Add("c");
    EXPECT_EQ(Frame(), "b:start c:start b:update c:update");
    sleeper->SetActive(true);
    EXPECT_EQ(Frame(), "a:start a:update b:update c:update");
    b->set_enabled(false);
    EXPECT_EQ(Frame(), "a:update c:update");
    b->set_enabled(true);
    EXPECT_EQ(Frame(), "a:update b:update c:update");
}

// What one component does to the others during its update, and whether
// each of them is then still updated in the same pass.
TEST_F(FramePassesTest, ChangesDuringThePassTakeEffectAtOnce) {
    struct Case {
        const char* name;
        std::function<void(Stepper& before, Stepper& after, Stepper& self)> act;
        const char* expected;
    };
    const Case cases[] = {
        {"disable the next", [](Stepper&, Stepper& after, Stepper&) { after.set_enabled(false); },
         "b:update m:update"},
        {"destroy the next", [](Stepper&, Stepper& after, Stepper&) { engine::Destroy(&after); },
         "b:update m:update"},
        {"destroy the next at once", [](Stepper&, Stepper& after, Stepper&) { engine::DestroyImmediate(&after); },
         "b:update m:update"},
        {"deactivate the next", [](Stepper&, Stepper& after, Stepper&) { after.gameObject().SetActive(false); },
         "b:update m:update"},
        {"destroy itself at once", [](Stepper&, Stepper&, Stepper& self) { engine::DestroyImmediate(&self); },
         "b:update m:update a:update"},
        {"disable the one before", [](Stepper& before, Stepper&, Stepper&) { before.set_enabled(false); },
         "b:update m:update a:update"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        Stepper* before = Add("b");
        Stepper* self = Add("m");
        Stepper* after = Add("a");
        Frame();
        self->onUpdate = [&] { c.act(*before, *after, *self); };
        EXPECT_EQ(Frame(), c.expected);
    }
}

// A disabled component enabled during the pass is updated in it when it
// comes later in creation order, and from the next frame when it came before.
TEST_F(FramePassesTest, EnablingDuringThePass) {
    Stepper* before = Add("b");
    Stepper* self = Add("m");
    Stepper* after = Add("a");
    Frame();
    before->set_enabled(false);
    after->set_enabled(false);
    self->onUpdate = [&] {
        before->set_enabled(true);
        after->set_enabled(true);
    };
    EXPECT_EQ(Frame(), "m:update a:update");
    EXPECT_EQ(Frame(), "b:update m:update a:update");
}

// Added during the update pass: created at once, started before its first
// update on the next frame. Added during the start pass: it comes after the
// one starting, so it starts in the same pass and is updated that frame.
TEST_F(FramePassesTest, ComponentsAddedDuringAPass) {
    Stepper* adder = Add("u");
    adder->onUpdate = [&] {
        if (adder->gameObject().components().size() > 2) return;
        Add("x", &adder->gameObject());
    };
    EXPECT_EQ(Frame(), "u:start u:update");
    EXPECT_EQ(Frame(), "x:start u:update x:update");

    ResetEngine();
    Stepper* starter = Add("s");
    starter->onStart = [&] { Add("y", &starter->gameObject()); };
    EXPECT_EQ(Frame(), "s:start y:start s:update y:update");
}

}  // namespace
