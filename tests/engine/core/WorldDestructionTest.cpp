/*
 * Runs whole frames and checks, from one shared trace, what a destroyed object still receives and
 * when it stops existing. Probe writes each moment down and then calls the test's `act`, so a test
 * can destroy something from inside a chosen moment. The fixture installs a physics step that
 * sends contacts to the victim and notes whether it can still be found. Hooks and objects belong
 * to the world, so the reset must come before they are set up; the tests call SetUp and TearDown
 * again around each of their cases.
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
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/routine/RoutineScheduler.h"

// When a destroyed object stops receiving moments, and when it is gone.

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Wait;

std::vector<std::string> g_trace;

// Takes a range rather than the whole vector, so that a test can join just the tail after some
// event; an empty range gives an empty string.
std::string Joined(std::vector<std::string>::const_iterator from, std::vector<std::string>::const_iterator to) {
    std::string out;
    for (auto it = from; it != to; ++it) out += (out.empty() ? "" : " ") + *it;
    return out;
}

// Writes "v:moment" for every moment it receives, its routine steps
// included; `act` runs inside the moment it is given.
class Probe : public engine::Component {
    PARCEL_TYPE(Probe, ::engine::Component)
public:
    // May be left empty, as the "between frames" case does when the victim has nothing to do by
    // itself.
    std::function<void(Probe&, const std::string& moment)> act;

protected:
    // The moment is written before `act` runs. The tests rely on this order: when `act` destroys
    // something, the trace already holds the moment that caused it.
    void Moment(const std::string& moment) {
        g_trace.push_back("v:" + moment);
        if (act) act(*this, moment);
    }
    // Never ends by itself, so it would keep writing if it outlived its component. `moment` is
    // taken by value because the coroutine goes on after the caller's temporary string has gone.
    static engine::Routine Each(Probe& self, Wait wait, std::string moment) {
        for (;;) {
            co_yield wait;
            self.Moment(moment);
        }
    }
    void OnCreate() override { Moment("create"); }
    void OnEnable() override { Moment("enable"); }
    void OnDisable() override { Moment("disable"); }
    void OnStart() override {
        Moment("start");
        // Two endless routines in different phases: if destroying the victim did not stop them,
        // "v:routine" or "v:eof" would turn up after its last moments.
        engine::StartRoutine(*this, Each(*this, Wait::NextFrame(), "routine"));
        engine::StartRoutine(*this, Each(*this, Wait::EndOfFrame(), "eof"));
    }
    void OnUpdate() override { Moment("update"); }
    void OnFixedUpdate() override { Moment("fixed"); }
    void OnCollisionEnter(const engine::Collision&) override { Moment("collision"); }
    void OnTriggerEnter(engine::Collider&) override { Moment("trigger"); }
    void OnGui() override { Moment("gui"); }
    void OnApplicationFocus(bool) override { Moment("focus"); }
    void OnDestroy() override { Moment("destroy"); }
};

class WorldDestructionTest : public ::testing::Test {
public:  // the cases below arrange their frames through a reference to the fixture
    // Also called by hand for each case, so it sets back every field a case may have changed
    // instead of relying on a newly built fixture.
    void SetUp() override {
        engine::FrameLoop::Reset();
        g_trace.clear();
        victim.reset();
        foundAtPhysics.clear();
        aliveAtPhysics.clear();
        destroyAfterFrame2 = false;
        engine::Log::SetSink([](engine::LogType, const std::string&) {});
        other = world().CreateGameObject("other")->AddComponent<engine::BoxCollider>();
        // The physics phase: contacts for the victim while it is there, and a
        // look at what the frame's first phase still finds.
        world().hooks().physicsStep = [this](float) {
            // Asks for inactive probes too, so an object that was merely switched off would still
            // be counted.
            foundAtPhysics.push_back(world().FindObjectsOfType<Probe>(true).size());
            aliveAtPhysics.push_back(static_cast<bool>(victim));
            g_trace.push_back("physics@" + std::to_string(engine::Time::frameCount()));
            // Physics runs before the start pass, so in frame 1 the victim has not started yet and
            // gets no contacts.
            if (engine::Time::frameCount() < 2 || !victim) return;
            engine::Collision hit(*other, nullptr, engine::Vector3(0.0f), {});
            world().DeliverCollision(*victim, hit);
            // The collision above may have run code that destroys things, so the reference is read
            // again. After a plain Destroy of the component the object is still there, and the
            // trigger is sent to show that it no longer arrives.
            if (victim) world().DeliverTrigger(*victim, *other);
        };
    }
    void TearDown() override {
        engine::FrameLoop::Reset();
        engine::Log::SetSink(nullptr);
    }
    engine::World& world() { return engine::World::Get(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::FrameLoop::Run(0.02f);
    }
    // A victim under a parent, made inactive first so that `act` is in place
    // before its creation moment.
    Probe* MakeVictim(std::function<void(Probe&, const std::string&)> act) {
        GameObject* parent = world().CreateGameObject("parent");
        GameObject* object = world().CreateGameObject("victim", &parent->transform());
        object->SetActive(false);
        Probe* probe = object->AddComponent<Probe>();
        probe->act = std::move(act);
        victim = object;
        // Activation delivers the create and enable moments inside this call, so `act` may already
        // have asked for destruction when MakeVictim returns.
        object->SetActive(true);
        return probe;
    }
    // Keeps the entries that start with "v:", which drops the "physics@N" marks; rfind with
    // position 0 tests the prefix only.
    std::vector<std::string> VictimMoments() const {
        std::vector<std::string> out;
        std::copy_if(g_trace.begin(), g_trace.end(), std::back_inserter(out),
                     [](const std::string& s) { return s.rfind("v:", 0) == 0; });
        return out;
    }

    engine::BoxCollider* other = nullptr;
    Ref<GameObject> victim;
    std::vector<std::size_t> foundAtPhysics;
    std::vector<bool> aliveAtPhysics;
    bool destroyAfterFrame2 = false;
};

TEST_F(WorldDestructionTest, ADestroyedComponentGetsOnlyItsDisableAndDestroyMoments) {
    // Destroys something at the first occurrence of a moment (in frame 2 for
    // the per-frame ones); what the victim receives afterwards is checked.
    using Target = std::function<engine::Object*(Probe&)>;
    const Target object = [](Probe& p) { return &p.gameObject(); };
    const Target component = [](Probe& p) { return &p; };
    // Destroying the parent must silence the victim below it just as destroying the victim itself
    // does.
    const Target parent = [](Probe& p) { return &p.transform().parent()->gameObject(); };
    struct Case {
        const char* moment;
        Target target;
        bool alsoSendFocus;
        const char* after;
    };
    // A victim destroyed in its create moment was never enabled, so it gets no disable; in the
    // other cases it had been enabled and gets both, disable first.
    const Case cases[] = {
        {"create", object, false, "v:destroy"},
        {"create", component, false, "v:destroy"},
        {"start", object, false, "v:disable v:destroy"},
        {"fixed", object, false, "v:disable v:destroy"},
        {"collision", component, false, "v:disable v:destroy"},
        {"update", parent, false, "v:disable v:destroy"},
        {"update", object, true, "v:disable v:destroy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        SetUp();
        bool acted = false;
        std::size_t actedAt = 0;
        MakeVictim([&](Probe& self, const std::string& moment) {
            // Create and start come once, before frame 2: the first inside MakeVictim, the second
            // in frame 1. The other moments wait for frame 2, when the victim has started and
            // fixed steps and contacts reach it.
            const bool perFrame = moment != "create" && moment != "start";
            if (acted || moment != c.moment || (perFrame && engine::Time::frameCount() != 2)) return;
            acted = true;
            // The current moment is already written, so this is the index of the first one after
            // it. For "create" it is 1, and the tail from there is "v:destroy".
            actedAt = VictimMoments().size();
            engine::Destroy(c.target(self));
            // Sent in the same update, right after the request: the object still exists, yet no
            // "v:focus" may appear.
            if (c.alsoSendFocus) world().SendApplicationFocus(false);
        });
        // Runs on for two frames beyond frame 2, so that a late moment would have time to show.
        Frames(4);
        ASSERT_TRUE(acted);
        const std::vector<std::string> moments = VictimMoments();
        EXPECT_EQ(Joined(moments.begin() + static_cast<std::ptrdiff_t>(actedAt), moments.end()), c.after);
        EXPECT_TRUE(world().FindObjectsOfType<Probe>(true).empty());
        TearDown();
    }
}

// Each case destroys the victim too late for frame 2's destruction phase. It must then still exist
// when that frame ends, and be gone before the physics step of frame 3.
TEST_F(WorldDestructionTest, AnObjectDestroyedAfterTheDestructionPhaseIsGoneBeforeTheNextFrame) {
    struct Case {
        const char* name;
        std::function<void(WorldDestructionTest&)> arrange;  // destroys the victim in frame 2, after phase 7
    };
    // Builds an arrange step for a victim that destroys itself at the given moment of frame 2.
    // `when` is captured by value in both lambdas, since they run after this call has returned.
    auto destroyOwnObjectAt = [](const char* when) {
        return [when](WorldDestructionTest& t) {
            t.MakeVictim([when](Probe& self, const std::string& moment) {
                if (moment == when && engine::Time::frameCount() == 2) engine::Destroy(&self.gameObject());
            });
        };
    };
    const Case cases[] = {
        {"GUI pass", destroyOwnObjectAt("gui")},
        {"end-of-frame routine", destroyOwnObjectAt("eof")},
        {"between frames", [](WorldDestructionTest& t) {
             t.MakeVictim(nullptr);
             // The hook only raises a flag. The test makes the Destroy call itself once Frames has
             // returned, so the request comes from outside any frame.
             t.world().hooks().endGui = [&t] {
                 if (engine::Time::frameCount() == 2) t.destroyAfterFrame2 = true;
             };
         }},
        // A scene that arrives in frame 2 with an object that destroys itself
        // while the scene is being created.
        {"scene load's creation pass", [](WorldDestructionTest& t) {
             t.world().hooks().sceneLoads = [&t] {
                 if (engine::Time::frameCount() != 2) return;
                 auto loaded = std::make_unique<GameObject>("loaded");
                 // The object is not in the world yet, so `act` can be set after AddComponent and
                 // still be in place for the create moment, which comes with Adopt.
                 loaded->AddComponent<Probe>()->act = [](Probe& self, const std::string& moment) {
                     if (moment == "create") engine::Destroy(&self.gameObject());
                 };
                 // Taken before the pointer is moved into the scene list, after which `loaded` is
                 // null.
                 t.victim = loaded.get();
                 std::vector<std::unique_ptr<GameObject>> scene;
                 scene.push_back(std::move(loaded));
                 t.world().Adopt(std::move(scene), t.world().activeSceneHandle());
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange(*this);
        Frames(2);
        if (destroyAfterFrame2) engine::Destroy(victim.get());
        ASSERT_TRUE(victim) << "destroyed after the destruction phase: it lasts to the end of the frame";
        Frames(1);
        // One physics step a frame at 0.02 s, so index 2 belongs to frame 3.
        ASSERT_EQ(aliveAtPhysics.size(), 3u);
        EXPECT_FALSE(aliveAtPhysics[2]);
        EXPECT_EQ(foundAtPhysics[2], 0u);
        // Nothing reached it after its destruction moment.
        const auto destroyed = std::find(g_trace.begin(), g_trace.end(), "v:destroy");
        ASSERT_NE(destroyed, g_trace.end());
        // The trace is not filtered here. The destroy moment has to come before frame 3's physics
        // mark, and that mark has to be the only entry after it.
        EXPECT_EQ(Joined(destroyed + 1, g_trace.end()), "physics@3");
        TearDown();
    }
}

}  // namespace
