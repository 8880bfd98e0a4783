// 2D bodies on Box2D and the contact moment that ColliderEventDispatcher forwards.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/Components/UtilComponents/ColliderEventDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using engine::BoxCollider2D;
using engine::GameObject;
using engine::Rigidbody2D;
using engine::Vector2;
using engine::Vector3;
using Framework::Components::UtilComponents::ColliderEventDispatcher;

// Plain values copied out of a collision while its callback runs, so a test can check them after
// the frames have finished. A contact without points leaves normal at zero.
struct Seen {
    std::string other;
    std::string own;
    bool otherHasBody = false;
    Vector2 relativeVelocity{0.0f};
    Vector2 normal{0.0f};
    int contacts = 0;
};

// Each run advances 0.02 seconds, so 50 frames are one simulated second.
void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::FrameLoop::Run(0.02f);
}

// Size is the full extent: a box of height 1 at y = 0 has its top at 0.5. Without a body the
// object stays in place as static scenery.
GameObject* MakeBox2D(const std::string& name, Vector2 position, Vector2 size, bool body) {
    GameObject* object = engine::World::Get().CreateGameObject(name);
    object->transform().set_position(Vector3(position, 0.0f));
    object->AddComponent<BoxCollider2D>()->set_size(size);
    if (body) object->AddComponent<Rigidbody2D>();
    return object;
}

// The callback keeps a reference to log, so log must outlive every frame that can still deliver a
// contact to this object.
ColliderEventDispatcher* Listen(GameObject* object, std::vector<Seen>& log) {
    auto* dispatcher = object->AddComponent<ColliderEventDispatcher>();
    dispatcher->OnCollisionEnter2DCallback = [&log](const engine::Collision2D& collision) {
        Seen seen;
        seen.other = collision.gameObject().name();
        // otherCollider is the listener's own side of the pair, while gameObject is the object it
        // touched.
        seen.own = collision.otherCollider().gameObject().name();
        seen.otherHasBody = collision.rigidbody() != nullptr;
        seen.relativeVelocity = collision.relativeVelocity();
        seen.contacts = collision.contactCount();
        if (collision.contactCount() > 0) seen.normal = collision.GetContact(0).normal;
        log.push_back(seen);
    };
    return dispatcher;
}

class Physics2DTest : public ::testing::Test {
protected:
    // World and physics state are reached through global accessors, so each test resets them on
    // both sides to keep its objects and counts apart from its neighbours'.
    void SetUp() override { engine::FrameLoop::Reset(); }
    void TearDown() override { engine::FrameLoop::Reset(); }
};

TEST_F(Physics2DTest, ContactReachesTheDispatcherCallbackOnBothObjects) {
    GameObject* ground = MakeBox2D("Ground", {0, 0}, {10, 1}, false);
    GameObject* box = MakeBox2D("Box", {0, 3}, {1, 1}, true);
    std::vector<Seen> boxLog, groundLog;
    Listen(box, boxLog);
    Listen(ground, groundLog);

    Frames(150);
    EXPECT_NEAR(box->transform().position().y, 1.0f, 0.02f);  // at rest on the ground's top (0.5)
    EXPECT_NEAR(box->GetComponent<Rigidbody2D>()->velocity().y, 0.0f, 0.01f);

    // One entry although the box lies on the ground for many steps: only the start of a touch is
    // reported. The assert also guards the indexing below.
    ASSERT_EQ(boxLog.size(), 1u);
    EXPECT_EQ(boxLog[0].other, "Ground");
    EXPECT_EQ(boxLog[0].own, "Box");
    EXPECT_FALSE(boxLog[0].otherHasBody);
    EXPECT_GT(boxLog[0].relativeVelocity.y, 4.0f);  // the ground rose towards it at the fall speed
    EXPECT_GT(boxLog[0].normal.y, 0.9f);            // from the ground towards the box
    EXPECT_GE(boxLog[0].contacts, 1);

    ASSERT_EQ(groundLog.size(), 1u);
    EXPECT_EQ(groundLog[0].other, "Box");
    EXPECT_TRUE(groundLog[0].otherHasBody);
    // The normal points from the other object to the listener, so the same contact has the
    // opposite sign here.
    EXPECT_LT(groundLog[0].normal.y, -0.9f);
}

TEST_F(Physics2DTest, DispatcherWithoutCallbackIgnoresContacts) {
    MakeBox2D("Ground", {0, 0}, {10, 1}, false);
    GameObject* box = MakeBox2D("Box", {0, 2}, {1, 1}, true);
    box->AddComponent<ColliderEventDispatcher>();
    Frames(100);
    EXPECT_NEAR(box->transform().position().y, 1.0f, 0.02f);
}

TEST_F(Physics2DTest, DisabledOrDestroyedColliderNoLongerTouches) {
    MakeBox2D("Ground", {0, 0}, {10, 1}, false);
    GameObject* ghost = MakeBox2D("Ghost", {-3, 3}, {1, 1}, true);
    // This removes the shape but not the body: the ghost still falls and still counts among the
    // three bodies, as does the ground, which has no Rigidbody2D.
    ghost->GetComponent<BoxCollider2D>()->set_enabled(false);
    GameObject* doomed = MakeBox2D("Doomed", {3, 3}, {1, 1}, true);
    std::vector<Seen> log;
    Listen(ghost, log);
    Frames(5);
    EXPECT_EQ(engine::PhysicsWorld::Get().body2DCount(), 3u);
    engine::Destroy(doomed);
    // The destroyed object's body is gone from the count once a frame has run.
    Frames(1);
    EXPECT_EQ(engine::PhysicsWorld::Get().body2DCount(), 2u);
    Frames(100);
    EXPECT_LT(ghost->transform().position().y, -5.0f);
    EXPECT_TRUE(log.empty());
}

TEST_F(Physics2DTest, KinematicBodyFollowsItsTransformAndPushes) {
    MakeBox2D("Ground", {0, 0}, {20, 1}, false);
    GameObject* crate = MakeBox2D("Crate", {3, 1}, {1, 1}, true);
    // Its bottom is at 0.7, clear of the ground's top at 0.5, yet it overlaps the crate's height
    // of 0.5 to 1.5. It therefore meets only the crate.
    GameObject* pusher = MakeBox2D("Pusher", {0, 1.2f}, {1, 1}, true);
    pusher->GetComponent<Rigidbody2D>()->set_isKinematic(true);
    std::vector<Seen> log;
    Listen(crate, log);
    for (int i = 0; i < 75; ++i) {
        // 0.04 per frame is 2 units per second. After 75 frames the pusher's front face is at 3.5,
        // which puts the crate's centre near 4.
        pusher->transform().Translate(Vector3(0.04f, 0, 0));
        Frames(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(pusher->transform().position().y, 1.2f);
    EXPECT_GT(crate->transform().position().x, 3.9f);
    // The crate starts resting on the ground, so that contact comes first; the pusher has a gap of
    // 2 units to close.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].other, "Ground");
    EXPECT_EQ(log[1].other, "Pusher");
}

TEST_F(Physics2DTest, LinearDragAndGravityScale) {
    GameObject* box = MakeBox2D("Box", {0, 0}, {1, 1}, true);
    auto* rb = box->GetComponent<Rigidbody2D>();
    // With gravity off, drag alone changes the velocity and y stays at zero.
    rb->set_gravityScale(0.0f);
    rb->set_drag(1.0f);
    rb->set_velocity(Vector2(10, 0));
    Frames(50);
    // Each step divides the velocity by 1 + drag * 0.02 = 1.02, so 50 steps bring 10 down to about
    // 3.72.
    EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f / 1.02f, 50.0f), 1e-3f);
    EXPECT_FLOAT_EQ(box->transform().position().y, 0.0f);
}

}  // namespace
