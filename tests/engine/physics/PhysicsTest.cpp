// Rigid bodies, box colliders, triggers and contacts in the fixed step.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Rigidbody;
using engine::Transform;
using engine::Vector3;

// Records the contact and trigger moments its object receives.
class ContactProbe : public engine::Component {
    PARCEL_TYPE(ContactProbe, ::engine::Component)
public:
    struct Hit {
        std::string otherName;
        std::string otherTag;
        bool otherHasBody = false;
        Vector3 relativeVelocity{0.0f};
        Vector3 normal{0.0f};
        int contactCount = 0;
    };
    std::vector<Hit> collisions;
    std::vector<std::string> triggers;  // names of the other colliders' objects
    // Switched off when a trigger is entered, as a receiver does with its volume.
    engine::Ref<BoxCollider> disableOnTrigger;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override {
        Hit hit;
        hit.otherName = collision.gameObject().name();
        hit.otherTag = collision.collider().tag();
        hit.otherHasBody = collision.rigidbody() != nullptr;
        hit.relativeVelocity = collision.relativeVelocity();
        hit.contactCount = collision.contactCount();
        if (collision.contactCount() > 0) hit.normal = collision.GetContact(0).normal;
        collisions.push_back(hit);
    }
    void OnTriggerEnter(engine::Collider& other) override {
        triggers.push_back(other.gameObject().name());
        if (disableOnTrigger) disableOnTrigger->set_enabled(false);
    }
};

engine::World& world() { return engine::World::Get(); }
void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::FrameLoop::Run(0.02f);
}

struct BoxDesc {
    std::string name;
    Vector3 position{0.0f};
    Vector3 size{1.0f};
    enum class Body { None, Dynamic, Kinematic } body = Body::None;
    bool trigger = false;
    std::string tag = "Untagged";
    bool probe = true;
};

GameObject* MakeBox(const BoxDesc& desc) {
    GameObject* object = world().CreateGameObject(desc.name);
    object->set_tag(desc.tag);
    object->transform().set_position(desc.position);
    auto* collider = object->AddComponent<BoxCollider>();
    collider->set_size(desc.size);
    collider->set_isTrigger(desc.trigger);
    if (desc.body != BoxDesc::Body::None) {
        auto* rb = object->AddComponent<Rigidbody>();
        rb->set_isKinematic(desc.body == BoxDesc::Body::Kinematic);
    }
    if (desc.probe) object->AddComponent<ContactProbe>();
    return object;
}

GameObject* MakeGround() { return MakeBox({"Ground", {0, 0, 0}, {20, 1, 20}, BoxDesc::Body::None, false, "Ground"}); }

ContactProbe& ProbeOf(GameObject* object) { return *object->GetComponent<ContactProbe>(); }

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FrameLoop::Reset(); }
    void TearDown() override { engine::FrameLoop::Reset(); }
};

TEST_F(PhysicsTest, BoxFallsUnderGravityAndComesToRestOnAStaticBox) {
    MakeGround();
    GameObject* box = MakeBox({"Box", {0, 5, 0}, {1, 1, 1}, BoxDesc::Body::Dynamic});
    auto* rb = box->GetComponent<Rigidbody>();

    Frames(25);  // half a second of free fall
    EXPECT_NEAR(box->transform().position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.06f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(box->transform().position().x, 0.0f);

    Frames(125);
    // The ground's top is at 0.5, so the box's centre rests at 1.
    EXPECT_NEAR(box->transform().position().y, 1.0f, 0.02f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    const Vector3 up = box->transform().up();
    EXPECT_NEAR(up.y, 1.0f, 1e-3f);  // landed flat, did not tip
}

TEST_F(PhysicsTest, ContactEnterReachesBothObjectsOncePerPairWithTheOtherTag) {
    GameObject* ground = MakeGround();
    GameObject* first = MakeBox({"First", {-3, 2, 0}, {1, 1, 1}, BoxDesc::Body::Dynamic, false, "Package"});
    GameObject* second = MakeBox({"Second", {3, 4, 0}, {1, 1, 1}, BoxDesc::Body::Dynamic, false, "Vehicle"});

    Frames(200);  // both land, bounce a little and settle for seconds

    const auto& groundHits = ProbeOf(ground).collisions;
    ASSERT_EQ(groundHits.size(), 2u);
    EXPECT_EQ(groundHits[0].otherTag, "Package");  // the lower box lands first
    EXPECT_EQ(groundHits[1].otherTag, "Vehicle");
    EXPECT_TRUE(groundHits[0].otherHasBody);
    // Seen from the ground: the box came down, so it moved at −y relative to it.
    EXPECT_LT(groundHits[0].relativeVelocity.y, -3.0f);
    EXPECT_LT(groundHits[0].normal.y, -0.9f);  // from the box towards the ground

    for (GameObject* box : {first, second}) {
        const auto& hits = ProbeOf(box).collisions;
        ASSERT_EQ(hits.size(), 1u) << box->name();
        EXPECT_EQ(hits[0].otherName, "Ground");
        EXPECT_EQ(hits[0].otherTag, "Ground");
        EXPECT_FALSE(hits[0].otherHasBody);  // static scenery
        EXPECT_GT(hits[0].relativeVelocity.y, 3.0f);
        EXPECT_GT(hits[0].normal.y, 0.9f);  // from the ground up towards the box
        EXPECT_GE(hits[0].contactCount, 1);
    }
}

TEST_F(PhysicsTest, VehicleEnteringATriggerFiresOnceOnBothAndPassesThrough) {
    GameObject* finish = MakeBox({"Finish", {5, 0.5f, 0}, {1, 3, 6}, BoxDesc::Body::None, true});
    GameObject* truck = MakeBox({"Truck", {0, 0.5f, 0}, {1, 1, 1}, BoxDesc::Body::Kinematic, false, "Vehicle"});

    // Drive through the volume and well past it, one step at a time.
    for (int i = 0; i < 100; ++i) {
        truck->transform().Translate(Vector3(0.1f, 0, 0));
        Frames(1);
    }
    EXPECT_NEAR(truck->transform().position().x, 10.0f, 1e-3f);
    ASSERT_EQ(ProbeOf(finish).triggers, std::vector<std::string>{"Truck"});
    EXPECT_EQ(ProbeOf(truck).triggers, std::vector<std::string>{"Finish"});
    EXPECT_TRUE(ProbeOf(finish).collisions.empty());
    EXPECT_TRUE(ProbeOf(truck).collisions.empty());

    // Every new entry counts again.
    for (int i = 0; i < 100; ++i) {
        truck->transform().Translate(Vector3(-0.1f, 0, 0));
        Frames(1);
    }
    EXPECT_EQ(ProbeOf(finish).triggers.size(), 2u);
}

TEST_F(PhysicsTest, FallingBodyEntersATriggerWithoutBeingStopped) {
    GameObject* goal = MakeBox({"Goal", {0, 2, 0}, {2, 1, 2}, BoxDesc::Body::None, true});
    GameObject* parcel = MakeBox({"Parcel", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, BoxDesc::Body::Dynamic, false, "Package"});
    // A static collider never triggers by itself: only bodies enter volumes.
    MakeBox({"Scenery", {0.8f, 2, 0}, {0.3f, 0.3f, 0.3f}, BoxDesc::Body::None});

    Frames(60);
    EXPECT_LT(parcel->transform().position().y, 0.0f);
    EXPECT_EQ(ProbeOf(goal).triggers, std::vector<std::string>{"Parcel"});
    EXPECT_EQ(ProbeOf(parcel).triggers, std::vector<std::string>{"Goal"});
}

struct DisabledCase {
    const char* name;
    bool disableGround;
    bool disableBox;
};

class DisabledColliderTest : public PhysicsTest, public ::testing::WithParamInterface<DisabledCase> {};

TEST_P(DisabledColliderTest, NeitherCollidesNorTriggers) {
    const DisabledCase& c = GetParam();
    GameObject* ground = MakeGround();
    GameObject* volume = MakeBox({"Volume", {0, 3, 0}, {4, 1, 4}, BoxDesc::Body::None, true});
    GameObject* box = MakeBox({"Box", {0, 5, 0}, {1, 1, 1}, BoxDesc::Body::Dynamic});
    if (c.disableGround) {
        ground->GetComponent<BoxCollider>()->set_enabled(false);
        volume->GetComponent<BoxCollider>()->set_enabled(false);
    }
    if (c.disableBox) box->GetComponent<BoxCollider>()->set_enabled(false);

    Frames(100);
    EXPECT_LT(box->transform().position().y, -5.0f);  // fell through everything
    EXPECT_TRUE(ProbeOf(ground).collisions.empty());
    EXPECT_TRUE(ProbeOf(box).collisions.empty());
    EXPECT_TRUE(ProbeOf(volume).triggers.empty());
    EXPECT_TRUE(ProbeOf(box).triggers.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DisabledColliderTest,
                         ::testing::Values(DisabledCase{"SceneryOff", true, false}, DisabledCase{"BodyOff", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ColliderSwitchedOffOnEntryLetsLaterBodiesPass) {
    GameObject* goal = MakeBox({"Goal", {0, 2, 0}, {2, 1, 2}, BoxDesc::Body::None, true});
    ProbeOf(goal).disableOnTrigger = goal->GetComponent<BoxCollider>();
    MakeBox({"A", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, BoxDesc::Body::Dynamic});
    Frames(30);
    MakeBox({"B", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, BoxDesc::Body::Dynamic});
    Frames(60);
    EXPECT_EQ(ProbeOf(goal).triggers, std::vector<std::string>{"A"});

    // Switched on again, the volume reports the next body.
    goal->GetComponent<BoxCollider>()->set_enabled(true);
    ProbeOf(goal).disableOnTrigger = nullptr;
    MakeBox({"C", {0, 5, 0}, {0.5f, 0.5f, 0.5f}, BoxDesc::Body::Dynamic});
    Frames(60);
    EXPECT_EQ(ProbeOf(goal).triggers, (std::vector<std::string>{"A", "C"}));
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
    MakeGround();
    GameObject* crate = MakeBox({"Crate", {3, 1, 0}, {1, 1, 1}, BoxDesc::Body::Dynamic});
    GameObject* pusher = MakeBox({"Pusher", {0, 1.2f, 0}, {1, 1, 1}, BoxDesc::Body::Kinematic});
    auto* rb = pusher->GetComponent<Rigidbody>();
    Frames(20);  // the crate settles; the kinematic body ignores gravity
    EXPECT_FLOAT_EQ(pusher->transform().position().y, 1.2f);
    EXPECT_TRUE(ProbeOf(pusher).collisions.empty());  // resting on nothing, touching nothing

    for (int i = 0; i < 75; ++i) {
        pusher->transform().Translate(Vector3(0.04f, 0, 0));  // 2 m/s
        Frames(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-4f);  // exactly where the game put it
    EXPECT_NEAR(rb->position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-3f);
    EXPECT_GT(crate->transform().position().x, 3.9f);  // shoved ahead of it
    ASSERT_EQ(ProbeOf(crate).collisions.size(), 2u);  // the ground, then the pusher
    EXPECT_EQ(ProbeOf(crate).collisions[1].otherName, "Pusher");
    EXPECT_TRUE(ProbeOf(crate).collisions[1].otherHasBody);
    EXPECT_EQ(ProbeOf(pusher).collisions.size(), 1u);

    // MovePosition takes it there in the next step and leaves the transform there.
    rb->MovePosition(Vector3(-4, 1.2f, 0));
    Frames(1);
    EXPECT_NEAR(pusher->transform().position().x, -4.0f, 1e-4f);

    // Put far away in one step (a reset), it jumps: it does not hit what it lands beside at sweep speed.
    Frames(50);  // the crate slides to a stop
    const float crateX = crate->transform().position().x;
    pusher->transform().set_position(Vector3(crateX - 1.02f, 1.2f, 0));
    Frames(1);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-3f);
    Frames(10);
    EXPECT_NEAR(crate->transform().position().x, crateX, 1e-3f);
}

TEST_F(PhysicsTest, KinematicBodiesTouchingEachOtherReportTheContact) {
    GameObject* walker = MakeBox({"Walker", {0, 1, 0}, {1, 1, 1}, BoxDesc::Body::Kinematic});
    GameObject* truck = MakeBox({"Truck", {3, 1, 0}, {1, 1, 1}, BoxDesc::Body::Kinematic, false, "Vehicle"});
    MakeGround();  // both rest on it without that being a contact
    for (int i = 0; i < 60; ++i) {
        truck->transform().Translate(Vector3(-0.05f, 0, 0));
        Frames(1);
    }
    ASSERT_EQ(ProbeOf(walker).collisions.size(), 1u);
    EXPECT_EQ(ProbeOf(walker).collisions[0].otherTag, "Vehicle");
    EXPECT_EQ(ProbeOf(truck).collisions.size(), 1u);
    EXPECT_FLOAT_EQ(walker->transform().position().x, 0.0f);  // kinematic bodies do not push each other
}

TEST_F(PhysicsTest, LinearDragDividesTheVelocityEachStep) {
    struct Case {
        float drag;
    };
    for (const Case c : {Case{0.0f}, Case{1.0f}, Case{5.0f}, Case{100.0f}}) {
        engine::FrameLoop::Reset();
        GameObject* box = MakeBox({"Box", {0, 0, 0}, {1, 1, 1}, BoxDesc::Body::Dynamic});
        auto* rb = box->GetComponent<Rigidbody>();
        rb->set_useGravity(false);
        rb->set_drag(c.drag);
        rb->set_velocity(Vector3(10, 0, 0));
        Frames(1);
        const float perStep = 1.0f / (1.0f + c.drag * 0.02f);
        EXPECT_NEAR(rb->velocity().x, 10.0f * perStep, 1e-4f) << "drag " << c.drag;
        Frames(49);
        EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(perStep, 50.0f), 1e-3f) << "drag " << c.drag;
        EXPECT_FLOAT_EQ(rb->velocity().y, 0.0f);
    }
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsADynamicBody) {
    GameObject* box = MakeBox({"Box", {0, 10, 0}, {1, 1, 1}, BoxDesc::Body::Dynamic});
    Frames(10);
    box->transform().set_position(Vector3(7, 20, 0));
    Frames(1);
    EXPECT_FLOAT_EQ(box->transform().position().x, 7.0f);
    EXPECT_NEAR(box->transform().position().y, 20.0f, 0.1f);  // and keeps falling from there
    EXPECT_LT(box->GetComponent<Rigidbody>()->velocity().y, -1.9f);
}

TEST_F(PhysicsTest, CopiedTemplateFallsLikeALiveObjectAndLeavesWithItsDestruction) {
    GameObject* ground = MakeGround();
    auto templateObject = engine::World::CreateDetached("Parcel");
    templateObject->set_tag("Package");
    templateObject->transform().set_position(Vector3(0, 6, 0));
    templateObject->AddComponent<BoxCollider>()->set_size(Vector3(0.5f));
    auto* templateBody = templateObject->AddComponent<Rigidbody>();
    templateBody->set_drag(0.5f);
    templateBody->set_mass(2.0f);
    engine::World::MarkTemplate(*templateObject);

    Frames(1);
    const std::size_t before = engine::PhysicsWorld::Get().collisionObjectCount();  // the ground
    ASSERT_EQ(before, 1u);
    GameObject* live = MakeBox({"Live", {-4, 6, 0}, {0.5f, 0.5f, 0.5f}, BoxDesc::Body::Dynamic});
    live->GetComponent<Rigidbody>()->set_drag(0.5f);

    GameObject* copy = engine::Instantiate(*templateObject);
    GameObject* doomed = engine::Instantiate(*templateObject);
    doomed->transform().set_position(Vector3(4, 6, 0));
    EXPECT_EQ(copy->GetComponent<Rigidbody>()->drag(), 0.5f);
    EXPECT_EQ(copy->GetComponent<Rigidbody>()->mass(), 2.0f);
    EXPECT_EQ(copy->GetComponent<BoxCollider>()->size(), Vector3(0.5f));

    Frames(1);
    EXPECT_EQ(engine::PhysicsWorld::Get().collisionObjectCount(), before + 3);
    Frames(20);
    EXPECT_EQ(copy->transform().position().y, live->transform().position().y);  // the same fall, step for step
    EXPECT_EQ(doomed->transform().position().y, live->transform().position().y);

    engine::Destroy(doomed);
    Frames(1);
    EXPECT_EQ(engine::PhysicsWorld::Get().collisionObjectCount(), before + 2);
    Frames(150);
    EXPECT_NEAR(copy->transform().position().y, 0.75f, 0.02f);
    std::vector<std::string> landed;
    for (const auto& hit : ProbeOf(ground).collisions) landed.push_back(hit.otherName);
    std::sort(landed.begin(), landed.end());
    EXPECT_EQ(landed, (std::vector<std::string>{"Live", "Parcel"}));  // nothing from the destroyed copy

    // A copy of a live object, made mid-air, is a new body of its own.
    GameObject* original = MakeBox({"Original", {6, 6, 0}, {1, 1, 1}, BoxDesc::Body::Dynamic});
    Frames(5);
    GameObject* twin = engine::Instantiate(*original);
    twin->transform().set_position(Vector3(8, 6, 0));
    Frames(150);
    EXPECT_NEAR(twin->transform().position().y, 1.0f, 0.02f);
    EXPECT_NEAR(original->transform().position().y, 1.0f, 0.02f);
}

TEST_F(PhysicsTest, DeactivatedObjectLeavesTheSimulationAndComesBack) {
    MakeGround();
    GameObject* box = MakeBox({"Box", {0, 3, 0}, {1, 1, 1}, BoxDesc::Body::Dynamic});
    Frames(1);
    const std::size_t withBox = engine::PhysicsWorld::Get().collisionObjectCount();
    box->SetActive(false);
    EXPECT_EQ(engine::PhysicsWorld::Get().collisionObjectCount(), withBox - 1);
    Frames(50);
    EXPECT_NEAR(box->transform().position().y, 3.0f, 0.05f);  // frozen while inactive
    box->SetActive(true);
    Frames(100);
    EXPECT_NEAR(box->transform().position().y, 1.0f, 0.02f);
    EXPECT_EQ(ProbeOf(box).collisions.size(), 1u);
}

TEST_F(PhysicsTest, BodyOnAParentCarriesChildCollidersAndBothObjectsHearContacts) {
    MakeGround();
    GameObject* truck = world().CreateGameObject("Truck");
    truck->transform().set_position(Vector3(0, 4, 0));
    GameObject* cab = world().CreateGameObject("Cab", &truck->transform());
    cab->transform().set_localPosition(Vector3(0, -0.5f, 0));
    // The collider exists before the body: the order of enabling does not matter.
    cab->AddComponent<BoxCollider>()->set_size(Vector3(2, 1, 1));
    cab->AddComponent<ContactProbe>();
    truck->AddComponent<ContactProbe>();
    auto* rb = truck->AddComponent<Rigidbody>();
    EXPECT_EQ(cab->GetComponent<BoxCollider>()->attachedRigidbody(), rb);

    Frames(150);
    EXPECT_NEAR(cab->transform().position().y, 1.0f, 0.02f);
    EXPECT_NEAR(truck->transform().position().y, 1.5f, 0.02f);
    EXPECT_EQ(ProbeOf(cab).collisions.size(), 1u);
    EXPECT_EQ(ProbeOf(truck).collisions.size(), 1u);
}

// A body with no collider of its own falls from 3 units over the ground; a
// part (a unit box on a child object) may carry it. After the first step, with
// every collider's body known, the part changes hands, is switched off, or the
// body is; the body must then land on the ground or fall through, as its parts
// at that moment decide.
struct CarrierCase {
    const char* name;
    bool partOnBodyAtStart;  // else on a kinematic holder far away
    void (*change)(GameObject& body, GameObject& holder, GameObject*& part);
    bool lands;
};

GameObject* MakePart(Transform& parent) {
    GameObject* part = world().CreateGameObject("Part", &parent);
    part->AddComponent<BoxCollider>();
    return part;
}

const CarrierCase kCarrierCases[] = {
    {"MovedOntoTheBody", false,
     [](GameObject& body, GameObject&, GameObject*& part) { part->transform().SetParent(&body.transform(), false); },
     true},
    {"AddedToTheBody", false, [](GameObject& body, GameObject&, GameObject*& part) { part = MakePart(body.transform()); },
     true},
    {"MovedOffTheBody", true,
     [](GameObject&, GameObject& holder, GameObject*& part) { part->transform().SetParent(&holder.transform(), false); },
     false},
    {"SwitchedOff", true,
     [](GameObject&, GameObject&, GameObject*& part) { part->GetComponent<BoxCollider>()->set_enabled(false); }, false},
    {"BodySwitchedOffAndOn", true,
     [](GameObject& body, GameObject&, GameObject*&) {
         auto* rb = body.GetComponent<Rigidbody>();
         rb->set_enabled(false);
         const float y = body.transform().position().y;
         Frames(10);  // the part is scenery meanwhile: nothing moves it
         EXPECT_FLOAT_EQ(body.transform().position().y, y);
         rb->set_enabled(true);
     },
     true},
};

class CarrierTest : public PhysicsTest, public ::testing::WithParamInterface<CarrierCase> {};

TEST_P(CarrierTest, BodyMovesWithThePartsItHasNow) {
    const CarrierCase& c = GetParam();
    MakeGround();
    GameObject* body = world().CreateGameObject("Body");
    body->transform().set_position(Vector3(0, 3, 0));
    body->AddComponent<Rigidbody>();
    GameObject* holder = MakeBox({"Holder", {8, 3, 0}, {1, 1, 1}, BoxDesc::Body::Kinematic});
    GameObject* part = c.partOnBodyAtStart ? MakePart(body->transform()) : MakePart(holder->transform());
    part->transform().set_localPosition(Vector3(0, c.partOnBodyAtStart ? 0.0f : 2.0f, 0));
    Frames(1);
    c.change(*body, *holder, part);
    if (part && part->transform().parent() == &body->transform()) part->transform().set_localPosition(Vector3(0.0f));

    Frames(100);
    if (c.lands) {
        EXPECT_NEAR(body->transform().position().y, 1.0f, 0.02f);  // its part rests on the ground's top at 0.5
    } else {
        EXPECT_LT(body->transform().position().y, -10.0f);  // in free fall: nothing of it touched anything
        EXPECT_NEAR(holder->transform().position().y, 3.0f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CarrierTest, ::testing::ValuesIn(kCarrierCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A body of one box sits on the ground where its box is, however the box is
// placed on it: centred, moved off its origin, scaled, turned, or on a child.
struct SettleCase {
    const char* name;
    Vector3 center;     // of the box, in its object's frame
    Vector3 scale;      // of the body's object
    float yawDegrees;   // of the body's object
    Vector3 childOffset;  // the box on a child object there, when not zero
    float restingY;     // of the body's origin, its box's bottom on the ground's top (0.5)
};

const SettleCase kSettleCases[] = {
    {"Centred", {0, 0, 0}, {1, 1, 1}, 0, {0, 0, 0}, 1.0f},
    {"RaisedCentre", {0, 0.5f, 0}, {1, 1, 1}, 0, {0, 0, 0}, 0.5f},
    {"SideCentre", {0.25f, 0, 0}, {1, 1, 1}, 0, {0, 0, 0}, 1.0f},
    {"Tall", {0, 0, 0}, {1, 2, 1}, 0, {0, 0, 0}, 1.5f},
    {"ScaledRaisedCentre", {0, 0.25f, 0}, {2, 2, 2}, 0, {0, 0, 0}, 1.0f},
    {"LongAndTurned", {0, 0, 0}, {2, 1, 1}, 90, {0, 0, 0}, 1.0f},
    {"OnAChildBelow", {0, 0, 0}, {1, 1, 1}, 0, {0, -1, 0}, 2.0f},
};

class SettleTest : public PhysicsTest, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(SettleTest, BodyRestsWithItsBoxOnTheGround) {
    const SettleCase& c = GetParam();
    MakeGround();
    GameObject* body = world().CreateGameObject("Body");
    body->transform().set_position(Vector3(1, 4, 2));
    body->transform().set_localScale(c.scale);
    body->transform().set_eulerAngles(Vector3(0, c.yawDegrees, 0));
    GameObject* boxObject = body;
    if (c.childOffset != Vector3(0.0f)) {
        boxObject = world().CreateGameObject("Box", &body->transform());
        boxObject->transform().set_localPosition(c.childOffset);
    }
    boxObject->AddComponent<BoxCollider>()->set_center(c.center);
    auto* rb = body->AddComponent<Rigidbody>();
    const engine::Quaternion turned = body->transform().rotation();

    Frames(150);
    EXPECT_NEAR(body->transform().position().y, c.restingY, 0.02f);
    EXPECT_NEAR(body->transform().position().x, 1.0f, 0.01f);  // straight down, no tipping or sliding
    EXPECT_NEAR(body->transform().position().z, 2.0f, 0.01f);
    EXPECT_GT(std::abs(glm::dot(body->transform().rotation(), turned)), 0.9999f);
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettleTest, ::testing::ValuesIn(kSettleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A crate at rest, shoved by a fast kinematic pusher, ends its first pushed
// step inside a volume just ahead of it: the volume hears it in that step,
// though the crate was not moving when the step began.
TEST_F(PhysicsTest, VolumeHearsABodyInTheStepItIsPushedIn) {
    MakeGround();
    GameObject* crate = MakeBox({"Crate", {3, 1, 0}, {1, 1, 1}, BoxDesc::Body::Dynamic});
    const float volumeNear = 3.65f;  // 0.15 ahead of the crate's front face
    GameObject* volume = MakeBox({"Volume", {volumeNear + 0.5f, 1, 0}, {1, 1, 1}, BoxDesc::Body::None, true});
    GameObject* pusher = MakeBox({"Pusher", {1.9f, 1, 0}, {1, 1, 1}, BoxDesc::Body::Kinematic});
    Frames(20);  // the crate settles
    ASSERT_TRUE(ProbeOf(volume).triggers.empty());

    int firstInside = -1;
    int firstHeard = -1;
    for (int frame = 0; frame < 20; ++frame) {
        pusher->transform().Translate(Vector3(0.18f, 0, 0));  // 9 m/s
        Frames(1);
        if (firstInside < 0 && crate->transform().position().x + 0.5f > volumeNear) firstInside = frame;
        const std::vector<std::string>& heard = ProbeOf(volume).triggers;
        if (firstHeard < 0 && std::find(heard.begin(), heard.end(), "Crate") != heard.end()) firstHeard = frame;
    }
    ASSERT_GE(firstInside, 0);
    EXPECT_EQ(firstHeard, firstInside);
    const std::vector<std::string>& heard = ProbeOf(volume).triggers;
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Crate"), 1);
}

TEST_F(PhysicsTest, ContactNamesTheColliderOfABodyThatTouched) {
    GameObject* low = MakeBox({"LowPad", {-2, 0, 0}, {1, 1, 1}});
    GameObject* high = MakeBox({"HighPad", {2, 1, 0}, {1, 1, 1}});
    GameObject* bar = world().CreateGameObject("Bar");
    bar->transform().set_position(Vector3(0, 4, 0));
    bar->AddComponent<Rigidbody>();
    bar->AddComponent<ContactProbe>();
    GameObject* ends[2];
    const char* names[2] = {"LeftEnd", "RightEnd"};
    for (int i = 0; i < 2; ++i) {
        ends[i] = world().CreateGameObject(names[i], &bar->transform());
        ends[i]->transform().set_localPosition(Vector3(i == 0 ? -2.0f : 2.0f, 0, 0));
        ends[i]->AddComponent<BoxCollider>();
        ends[i]->AddComponent<ContactProbe>();
    }

    Frames(34);  // the right end lands on the higher pad; the left end still hangs
    ASSERT_EQ(ProbeOf(high).collisions.size(), 1u);
    EXPECT_EQ(ProbeOf(high).collisions[0].otherName, "RightEnd");
    ASSERT_EQ(ProbeOf(ends[1]).collisions.size(), 1u);
    EXPECT_EQ(ProbeOf(ends[1]).collisions[0].otherName, "HighPad");
    EXPECT_TRUE(ProbeOf(ends[0]).collisions.empty());
    EXPECT_TRUE(ProbeOf(low).collisions.empty());
    EXPECT_EQ(ProbeOf(bar).collisions.size(), 1u);  // the body's object hears its colliders' contacts
}

TEST_F(PhysicsTest, TriggerCarriedByABodyNoticesStaticColliders) {
    MakeBox({"Post", {3, 1, 0}, {0.5f, 2, 0.5f}});
    GameObject* sensor = MakeBox({"Sensor", {0, 1, 0}, {1, 1, 1}, BoxDesc::Body::Kinematic, true});
    for (int i = 0; i < 60; ++i) {
        sensor->transform().Translate(Vector3(0.1f, 0, 0));
        Frames(1);
    }
    EXPECT_EQ(ProbeOf(sensor).triggers, std::vector<std::string>{"Post"});
}

TEST_F(PhysicsTest, SwitchingToDynamicLetsAStandingBodyFall) {
    GameObject* obstacle = MakeBox({"Obstacle", {0, 3, 0}, {1, 1, 1}, BoxDesc::Body::Kinematic});
    auto* rb = obstacle->GetComponent<Rigidbody>();
    rb->set_useGravity(false);
    Frames(20);
    EXPECT_FLOAT_EQ(obstacle->transform().position().y, 3.0f);
    rb->set_isKinematic(false);
    rb->set_useGravity(true);
    Frames(25);
    EXPECT_NEAR(obstacle->transform().position().y, 3.0f - 0.5f * 9.81f * 0.25f, 0.06f);
}

TEST_F(PhysicsTest, BodiesAndCollidersAuthoredInASceneFile) {
    const auto json = engine::reflect::Json::parse(R"({"objects": [
        {"name": "Ground", "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
        {"name": "Finish", "transform": {"position": [0, 3, 0]},
         "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 1, 4]}},
                        {"type": "BoxCollider", "enabled": false, "fields": {"size": [4, 1, 4]}}]},
        {"name": "Crate", "tag": "Package", "transform": {"position": [0, 6, 0], "scale": [2, 2, 2]},
         "components": [{"type": "Rigidbody", "fields": {"mass": 3, "drag": 0.25, "angularDrag": 1,
                                                         "useGravity": true, "isKinematic": false}},
                        {"type": "BoxCollider", "fields": {"center": [0, 0.25, 0], "size": [0.5, 0.5, 0.5]}}]}
    ]})");
    world().Adopt(engine::Assets::BuildScene("physics-scene", json), world().activeSceneHandle());
    GameObject* crate = world().Find("Crate");
    ASSERT_NE(crate, nullptr);
    auto* rb = crate->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass(), 3.0f);
    EXPECT_EQ(rb->drag(), 0.25f);
    EXPECT_EQ(rb->angularDrag(), 1.0f);
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->center(), Vector3(0, 0.25f, 0));
    EXPECT_TRUE(world().Find("Finish")->GetComponent<BoxCollider>()->isTrigger());

    Frames(150);
    // Scaled by 2: a 1 m box whose centre sits 0.5 m above the object's origin.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, SameFramesGiveTheSameResults) {
    auto run = [] {
        engine::FrameLoop::Reset();
        MakeGround();
        GameObject* box = MakeBox({"Box", {0.3f, 4, 0.1f}, {1, 1, 1}, BoxDesc::Body::Dynamic});
        box->transform().set_eulerAngles(Vector3(20, 30, 40));
        box->GetComponent<Rigidbody>()->set_angularVelocity(Vector3(1, 2, 3));
        Frames(120);
        return std::make_pair(box->transform().position(), box->transform().rotation());
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
}


// Fast bodies: a package fired at up to 80 units per second moves 1.6 units per
// step, several times its own size and far more than a thin wall or volume.
enum class Target { StaticWall, KinematicWall, Trigger };

struct FastCase {
    Target target;
    float speed;  // units per second along +x
    int phase;    // of kPhases: where in a step's travel the body meets the target
};
constexpr int kPhases = 8;

std::vector<FastCase> FastCases() {
    std::vector<FastCase> cases;
    for (Target target : {Target::StaticWall, Target::KinematicWall, Target::Trigger})
        for (float speed = 20.0f; speed <= 80.0f; speed += 10.0f)
            for (int phase = 0; phase < kPhases; ++phase) cases.push_back({target, speed, phase});
    return cases;
}

std::string FastCaseName(const ::testing::TestParamInfo<FastCase>& info) {
    const char* names[] = {"StaticWall", "KinematicWall", "Trigger"};
    return std::string(names[static_cast<int>(info.param.target)]) + "_" +
           std::to_string(static_cast<int>(info.param.speed)) + "_" + std::to_string(info.param.phase);
}

class FastBodyTest : public PhysicsTest, public ::testing::WithParamInterface<FastCase> {};

TEST_P(FastBodyTest, NeverPassesAWallOrCrossesAVolumeUnseen) {
    const FastCase& c = GetParam();
    const bool trigger = c.target == Target::Trigger;
    // A wall 0.2 thick, or a volume 0.3 deep, across the path at x = 0.
    const Vector3 size = trigger ? Vector3(0.3f, 4, 4) : Vector3(0.2f, 4, 4);
    const auto body = c.target == Target::KinematicWall ? BoxDesc::Body::Kinematic : BoxDesc::Body::None;
    GameObject* target = MakeBox({"Target", {0, 0, 0}, size, body, trigger});
    const float start = -3.0f - c.speed * 0.02f * static_cast<float>(c.phase) / kPhases;
    GameObject* parcel = MakeBox({"Parcel", {start, 0, 0}, {0.4f, 0.4f, 0.4f}, BoxDesc::Body::Dynamic, false, "Package"});
    parcel->GetComponent<Rigidbody>()->set_velocity(Vector3(c.speed, 0, 0));

    float farthest = start;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        farthest = std::max(farthest, parcel->transform().position().x);
    }
    const ContactProbe& seen = ProbeOf(target);
    const ContactProbe& parcelSaw = ProbeOf(parcel);
    if (trigger) {
        EXPECT_GT(farthest, 3.0f);  // a volume does not stop it
        EXPECT_EQ(seen.triggers, std::vector<std::string>{"Parcel"});
        EXPECT_EQ(parcelSaw.triggers, std::vector<std::string>{"Target"});
        EXPECT_TRUE(seen.collisions.empty());
        return;
    }
    EXPECT_LT(farthest, -0.1f);  // its centre never got past the wall's near face
    ASSERT_EQ(seen.collisions.size(), 1u);
    EXPECT_EQ(seen.collisions[0].otherName, "Parcel");
    // Seen from the wall the package came at it at full speed.
    EXPECT_NEAR(seen.collisions[0].relativeVelocity.x, c.speed, 0.05f * c.speed);
    EXPECT_GT(seen.collisions[0].normal.x, 0.9f);  // from the package towards the wall
    ASSERT_EQ(parcelSaw.collisions.size(), 1u);
    EXPECT_EQ(parcelSaw.collisions[0].otherName, "Target");
    EXPECT_EQ(parcelSaw.collisions[0].otherHasBody, c.target == Target::KinematicWall);
    EXPECT_LT(parcelSaw.collisions[0].normal.x, -0.9f);
}

INSTANTIATE_TEST_SUITE_P(Table, FastBodyTest, ::testing::ValuesIn(FastCases()), FastCaseName);

TEST_F(PhysicsTest, FastBodyEntersAThinVolumeOncePerCrossing) {
    GameObject* goal = MakeBox({"Goal", {0, 0, 0}, {0.3f, 4, 4}, BoxDesc::Body::None, true});
    // At 70 units per second no pose of a step overlaps the volume, either way.
    GameObject* parcel = MakeBox({"Parcel", {-3.5f, 0, 0}, {0.4f, 0.4f, 0.4f}, BoxDesc::Body::Dynamic});
    auto* rb = parcel->GetComponent<Rigidbody>();
    rb->set_useGravity(false);
    rb->set_velocity(Vector3(70, 0, 0));
    Frames(10);  // through and 10 units past
    EXPECT_EQ(ProbeOf(goal).triggers.size(), 1u);
    rb->set_velocity(Vector3(-70, 0, 0));
    Frames(10);  // back through
    EXPECT_EQ(ProbeOf(goal).triggers.size(), 2u);

    // Slow enough to sit inside for several steps: still one entry.
    rb->set_velocity(Vector3(1, 0, 0));
    parcel->transform().set_position(Vector3(-0.5f, 0, 0));
    Frames(60);
    EXPECT_GT(parcel->transform().position().x, 0.5f);
    EXPECT_EQ(ProbeOf(goal).triggers.size(), 3u);
    EXPECT_EQ(ProbeOf(parcel).triggers.size(), 3u);
}

TEST_F(PhysicsTest, FastBodyStopsAtAWallBehindAVolumeAndReportsBoth) {
    GameObject* goal = MakeBox({"Goal", {0, 0, 0}, {0.3f, 4, 4}, BoxDesc::Body::None, true});
    GameObject* wall = MakeBox({"Wall", {1.0f, 0, 0}, {0.2f, 4, 4}});
    GameObject* parcel = MakeBox({"Parcel", {-3, 0, 0}, {0.4f, 0.4f, 0.4f}, BoxDesc::Body::Dynamic});
    parcel->GetComponent<Rigidbody>()->set_velocity(Vector3(80, 0, 0));
    Frames(30);
    EXPECT_LT(parcel->transform().position().x, 1.0f);
    EXPECT_EQ(ProbeOf(goal).triggers, std::vector<std::string>{"Parcel"});
    EXPECT_EQ(ProbeOf(wall).collisions.size(), 1u);
}

}  // namespace
