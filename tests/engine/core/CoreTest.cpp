/*
 * Checks the engine's callbacks and events, its transforms, and how objects and components live
 * and die. Events rely on callback equality to remove a subscriber, and on knowing whether a
 * component is still alive to skip and drop it. The transform tests place objects in the shared
 * world and compare positions and directions within a small tolerance. The fixtures reset the
 * engine between tests, and Frames runs the loop where a change takes effect only with a frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../../support/EngineFixture.h"
#include "../../support/LogCapture.h"
#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

// A plain class and not a component, so an event has no lifetime to follow for it. Hit and Other
// share a signature, which lets two callbacks differ in nothing but the method.
struct Counter {
    int hits = 0;
    void Hit() { ++hits; }
    void Other() {}
};

TEST(CallbackTest, EqualWhenSameFunctionOnSameObject) {
    Counter a, b;
    const engine::Action aHit(&a, &Counter::Hit);
    EXPECT_TRUE(aHit == engine::Action(&a, &Counter::Hit));
    EXPECT_FALSE(aHit == engine::Action(&b, &Counter::Hit));
    EXPECT_FALSE(aHit == engine::Action(&a, &Counter::Other));
    const engine::Action lambda = [] {};
    const engine::Action copy = lambda;
    // A lambda has no object and method to compare. A copy equals its source, while a callback
    // made from another lambda does not, even when both do nothing.
    EXPECT_TRUE(lambda == copy);
    EXPECT_FALSE(lambda == engine::Action([] {}));
    EXPECT_TRUE(engine::Action() == engine::Action(nullptr));
    EXPECT_FALSE(engine::Action() == aHit);
}

TEST(EventTest, InvokesInOrderAndRemovesByIdentity) {
    Counter a;
    std::vector<int> order;
    engine::Event<> hook;
    hook += [&] { order.push_back(1); };
    hook += engine::Action(&a, &Counter::Hit);
    hook += [&] { order.push_back(3); };
    hook.Invoke();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_EQ(a.hits, 1);
    // No token is kept from subscribing: a newly built callback on the same object and method is
    // equal to the stored one and removes it.
    hook -= engine::Action(&a, &Counter::Hit);
    hook.Invoke();
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(hook.size(), 2u);
}

TEST(EventTest, SubscribersAddedDuringInvokeWaitForTheNextOne) {
    engine::Event<> hook;
    int late = 0;
    // The subscriber is added to the list while that list is being run. The second Invoke calls it
    // once and adds another, which waits in turn, so late is 1.
    hook += [&] { hook += [&] { ++late; }; };
    hook.Invoke();
    EXPECT_EQ(late, 0);
    hook.Invoke();
    EXPECT_EQ(late, 1);
}

// Subscribes itself to a static hook in its constructor, as a level object
// or a command does, and never unsubscribes. Hear writes into the component,
// so a call after its death is a use-after-free that the sanitizer reports.
class Subscriber : public engine::Component {
    PARCEL_TYPE(Subscriber, ::engine::Component)
public:
    struct Events {
        // The hook is static and outlives each component that subscribes to it, so it can still
        // hold a callback whose target is gone.
        static inline engine::Event<> OnPing;
    };
    Subscriber() { Events::OnPing += engine::Action(this, &Subscriber::Hear); }
    void Hear() {
        ++heard;
        ++calls;
    }
    int Heard() const { return heard; }
    int heard = 0;
    // Static, so it can still be read once the component has been destroyed.
    static inline int calls = 0;
};

class CallbackLifeTest : public EngineFixture {
protected:
    void ResetEngine() override {
        EngineFixture::ResetEngine();
        // The count would otherwise carry over from one test to the next.
        Subscriber::calls = 0;
    }
};

TEST_F(CallbackLifeTest, AHookNeverCallsASubscriberThatHasDiedAndDropsIt) {
    engine::GameObject* object = engine::World::Get().CreateGameObject("subscriber");
    Subscriber* subscriber = object->AddComponent<Subscriber>();
    Counter plain;
    Subscriber::Events::OnPing += engine::Action(&plain, &Counter::Hit);
    const engine::Callback<int()> heard(subscriber, &Subscriber::Heard);
    Subscriber::Events::OnPing.Invoke();
    EXPECT_EQ(Subscriber::calls, 1);
    EXPECT_EQ(heard(), 1);

    // The component is gone at once, without a frame in between, so the next Invoke meets a dead
    // subscriber. It skips that one and removes it, taking the size from 2 to 1.
    engine::World::Get().DestroyImmediate(object);
    Subscriber::Events::OnPing.Invoke();
    EXPECT_EQ(Subscriber::calls, 1);
    EXPECT_EQ(plain.hits, 2);  // callbacks on plain classes are called as before
    EXPECT_EQ(Subscriber::Events::OnPing.size(), 1u);
    EXPECT_EQ(heard(), 0);  // a callback with a result gives the default one
}

class TransformTest : public EngineFixture {};

// Rotations in floating point leave tiny remainders where the exact result is 0 or 1, so each axis
// is compared within a tolerance.
void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TransformTest, EulerAnglesApplyZThenXThenY) {
    // Left-handed, y up: +90 about y turns forward (+z) to right (+x); +90 about x turns forward down.
    auto* t = &engine::World::Get().CreateGameObject("t")->transform();
    t->set_eulerAngles({0, 90, 0});
    ExpectNear(t->forward(), {1, 0, 0});
    t->set_eulerAngles({90, 0, 0});
    ExpectNear(t->forward(), {0, -1, 0});
    // z first, then x, then y: the up axis after (x 90, y 0, z 90)
    t->set_eulerAngles({90, 0, 90});
    // In a quaternion product the right factor acts first, so this is z and then x. Up (0, 1, 0)
    // becomes (-1, 0, 0) about z, and the turn about x leaves it there. The other order would end
    // at (0, 0, 1).
    const engine::Quaternion expected = glm::angleAxis(glm::radians(90.0f), engine::Vector3(1, 0, 0)) *
                                        glm::angleAxis(glm::radians(90.0f), engine::Vector3(0, 0, 1));
    ExpectNear(t->up(), expected * engine::Vector3(0, 1, 0));
    for (engine::Vector3 e : {engine::Vector3(10, 20, 30), engine::Vector3(350, 5, 270), engine::Vector3(45, 300, 0)}) {
        t->set_eulerAngles(e);
        // Angles come back in the range they were set in, such as 350 and not -10. The x angles
        // stay away from 90 and 270, where different y and z values describe the same rotation.
        ExpectNear(t->eulerAngles(), e, 1e-2f);
    }
}

TEST_F(TransformTest, ParentingKeepsOrDropsTheWorldPlacement) {
    auto& world = engine::World::Get();
    auto* parent = &world.CreateGameObject("parent")->transform();
    parent->set_position({10, 0, 0});
    parent->set_eulerAngles({0, 90, 0});
    parent->set_localScale({2, 2, 2});
    auto* child = &world.CreateGameObject("child")->transform();
    child->set_position({11, 0, 0});
    // Keeping the world placement means new local values: under a parent scaled by 2 the child
    // needs a local scale of 0.5 to remain at 1.
    child->SetParent(parent, true);
    ExpectNear(child->position(), {11, 0, 0});
    ExpectNear(child->lossyScale(), {1, 1, 1});
    child->SetParent(nullptr, true);
    child->set_localPosition({0, 0, 1});
    child->SetParent(parent, false);
    ExpectNear(child->localPosition(), {0, 0, 1});
    ExpectNear(child->position(), {12, 0, 0});  // scaled by 2, turned to +x
    EXPECT_EQ(parent->childCount(), 1);
    EXPECT_EQ(parent->Find("child"), child);
}

TEST_F(TransformTest, TranslateAndRotateInTheLocalFrame) {
    auto* t = &engine::World::Get().CreateGameObject("t")->transform();
    t->set_eulerAngles({0, 90, 0});
    // Without a space argument the move follows the object's own axes. After the 90 degree turn
    // its +z is the world's +x, so 2 forward ends at (2, 0, 0).
    t->Translate({0, 0, 2});
    ExpectNear(t->position(), {2, 0, 0});
    t->Translate({0, 0, 1}, engine::Space::World);
    ExpectNear(t->position(), {2, 0, 1});
    // The turn adds to the 90 degrees already there, making 180, so forward points along -z.
    t->Rotate({0, 90, 0});
    ExpectNear(t->forward(), {0, 0, -1});
    // LookAt takes a point and not a direction, so the position is added to the offset.
    t->LookAt(t->position() + engine::Vector3(0, 0, 5));
    ExpectNear(t->forward(), {0, 0, 1});
    ExpectNear(t->up(), {0, 1, 0});
}

TEST_F(TransformTest, HandleReadsAbsentOnlyAfterTheObjectIsGone) {
    engine::GameObject* go = engine::World::Get().CreateGameObject("x");
    engine::Ref<engine::GameObject> ref(go);
    engine::Ref<engine::Transform> transformRef(&go->transform());
    // This only marks the object. It stays usable, and its handles read as present, until the next
    // frame removes it.
    engine::Destroy(go);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(go->destroyRequested());
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(transformRef);
    // This still tells a handle whose object has gone from one that was never set.
    EXPECT_TRUE(ref.assigned());
}

class Faulty : public engine::Component {
    PARCEL_TYPE(Faulty, ::engine::Component)
public:
    int updates = 0;

protected:
    void OnCreate() override { throw std::runtime_error("no label here"); }
    void OnUpdate() override {
        // Counted before the throw, so the number shows how often the update was attempted.
        ++updates;
        throw std::runtime_error("bad frame");
    }
};

struct Healthy : engine::Component {
    PARCEL_TYPE(Healthy, ::engine::Component)
public:
    int created = 0, updates = 0;

protected:
    void OnCreate() override { ++created; }
    void OnUpdate() override { ++updates; }
};

TEST_F(TransformTest, AFailingMomentIsLoggedAndTheOthersGoOn) {
    LogCapture log;
    engine::GameObject* go = engine::World::Get().CreateGameObject("Mixed");
    // Both components are added while the object is inactive, so their creation runs together on
    // activation and the failure of the first could affect the second.
    go->SetActive(false);
    auto* faulty = go->AddComponent<Faulty>();
    auto* healthy = go->AddComponent<Healthy>();
    go->SetActive(true);
    EXPECT_EQ(healthy->created, 1);
    Frames(2);
    EXPECT_EQ(faulty->updates, 2);
    EXPECT_EQ(healthy->updates, 2);
    // One error comes from the creation and one from each of the two updates. A component whose
    // creation failed is still updated.
    ASSERT_EQ(log.Errors(), 3);
    EXPECT_NE(log.lines[0].text.find("Faulty.OnCreate on 'Mixed' failed: no label here"), std::string::npos);
}

}  // namespace
