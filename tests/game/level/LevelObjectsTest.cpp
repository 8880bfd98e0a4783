// The objects placed in levels, from their authored templates: goals catch
// falling packages under the physics engine, pedestrians and props react to
// contacts, cars start when the truck comes near, the finish clears.

#include "GameTestSupport.h"
#include "Scripts/Finish.h"
#include "Scripts/Goal.h"
#include "Scripts/Obstacle.h"
#include "Scripts/ObstacleCar.h"
#include "Scripts/Pedestrian.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Animator.h"

namespace {

using gametest::GameFixture;
using gametest::kDt;
using engine::Vector3;

// Fixture for tests that put single template objects into an otherwise bare world. Its controller
// gets a null truck, so a test that needs a truck makes its own. Contacts come about in two ways:
// by running physics frames on dropped bodies, or by handing a contact straight to an object with
// Touch.
class LevelObjectsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        MakeSounds();
        MakeStore();
        game = MakeController(nullptr, nullptr, 1);  // only for the score
        // One frame runs before the log is cleared, so messages from setting up don't count in a
        // test's error totals or exact log comparisons.
        Frames(1, kDt);
        log.Clear();
    }
    // A package dropped from above a point, as a fired one would arrive.
    static Package* Drop(Vector3 above) {
        return MakeFromTemplate("Package", above + Vector3(0.0f, 3.0f, 0.0f))->GetComponent<Package>();
    }
    // Delivers a contact from other's collider to object, as the physics step does.
    static void Touch(engine::GameObject& object, engine::GameObject& other) {
        // ASSERT_NE returns from this helper alone; the calling test records the failure and runs
        // on.
        engine::Collider* collider = other.GetComponent<engine::Collider>();
        ASSERT_NE(collider, nullptr) << other.name();
        // The contact carries a zero vector and an empty list, and neither object has to move, so
        // tests can keep the toucher tens of units away and know that this call alone caused the
        // reaction.
        world().DeliverCollision(object, engine::Collision(*collider, other.GetComponent<engine::Rigidbody>(),
                                                           Vector3(0.0f), {}));
    }
};

TEST_F(LevelObjectsTest, AGoalCatchesTheFirstPackageOnlyAndScoresOnce) {
    engine::GameObject* goalObject = MakeFromTemplate("Goal", Vector3(0.0f));
    Goal* goal = goalObject->GetComponent<Goal>();
    int shown = 0;
    // Each active body adds 1 to the sum, so 1 means that the others are hidden.
    for (auto& body : goal->bodies) shown += body->activeSelf();
    EXPECT_EQ(shown, 1) << "one receiver body of the three";
    EXPECT_FALSE(goal->nice->gameObject().activeSelf());

    Package* first = Drop(Vector3(0.0f));
    ASSERT_GT(RunUntil([&] { return goal->reached(); }), 0.0f);
    EXPECT_TRUE(goal->goalEffect->isPlaying());
    RunFor(0.5f);
    EXPECT_EQ(game->score, 100);
    // A drag of 100 marks a caught package; the second package is checked below for not having it.
    EXPECT_FLOAT_EQ(first->rigidBody->drag(), 100.0f) << "slowed down";
    EXPECT_LT(glm::length(first->rigidBody->velocity()), 0.5f);
    // The whole list is compared, so any further sound would fail here too.
    EXPECT_EQ(Played(), (std::vector<std::string>{"Pop"}));
    EXPECT_FALSE(goal->ring->gameObject().activeSelf());
    EXPECT_FALSE(goal->arrow->gameObject().activeSelf());
    EXPECT_FALSE(goal->boxCollider->enabled());
    EXPECT_TRUE(goal->nice->gameObject().activeSelf());
    EXPECT_NEAR(goal->nice->transform().localScale().x, 0.5f, 1e-4f);
    EXPECT_EQ(goal->receiverAnimator->currentStateName(), "Cheering");

    // Dropped from the same point after the catch has switched the goal's collider off. The score,
    // the drag and the sound count must all stay as an uncaught package leaves them.
    Package* second = Drop(Vector3(0.0f));
    RunFor(1.5f);
    EXPECT_EQ(game->score, 100) << "a reached goal lets the next package pass";
    EXPECT_NE(second->rigidBody->drag(), 100.0f);
    EXPECT_EQ(PlayedCount("Pop"), 1);
    EXPECT_EQ(log.Errors(), 0);
}

// The goals stand 10 units apart with one package above each, so the total shows that each goal
// adds its own 100 to the one shared score.
TEST_F(LevelObjectsTest, TwoGoalsReachedInOneRunScoreTwoHundred) {
    MakeFromTemplate("Goal", Vector3(0.0f));
    MakeFromTemplate("Goal", Vector3(10.0f, 0.0f, 0.0f));
    Drop(Vector3(0.0f));
    Drop(Vector3(10.0f, 0.0f, 0.0f));
    RunFor(1.5f);
    EXPECT_EQ(game->score, 200);
}

// The box has a rigidbody, a collider and the tag, but no Package component. It must neither be
// stopped nor use the goal up: the collider stays enabled for a real package.
TEST_F(LevelObjectsTest, AGoalIgnoresABodyWithoutAPackage) {
    Goal* goal = MakeFromTemplate("Goal", Vector3(0.0f))->GetComponent<Goal>();
    engine::GameObject* box = world().CreateGameObject("Box");
    box->transform().set_position(Vector3(0.0f, 3.0f, 0.0f));
    box->AddComponent<engine::Rigidbody>();
    box->AddComponent<engine::BoxCollider>()->set_size(Vector3(0.4f));
    box->set_tag("Package");  // the tag alone does not make a package
    RunFor(1.5f);
    EXPECT_LT(box->transform().position().y, 0.0f) << "it fell through the volume";
    EXPECT_FALSE(goal->reached());
    EXPECT_TRUE(goal->boxCollider->enabled());
    EXPECT_EQ(game->score, 0);
    EXPECT_TRUE(Played().empty());
}

// The components are added by hand instead of from a template, so nothing has filled their bodies
// list. The failure must be logged once, naming the object, and must not come back in later
// frames.
TEST_F(LevelObjectsTest, AnEmptyBodiesListFailsTheCreationStepOnly) {
    for (const char* kind : {"Goal", "Pedestrian"}) {
        SCOPED_TRACE(kind);
        // The error count adds up over both kinds, so it starts from zero for each.
        log.Clear();
        engine::GameObject* go = world().CreateGameObject(std::string("Empty ") + kind);
        // The object is inactive while the component is added; the error is counted once it has
        // been switched on.
        go->SetActive(false);
        if (std::string(kind) == "Goal")
            go->AddComponent<Goal>();
        else
            go->AddComponent<Pedestrian>();
        go->SetActive(true);
        ASSERT_EQ(log.Errors(), 1);
        EXPECT_NE(log.lines.back().text.find("index out of range"), std::string::npos) << log.lines.back().text;
        EXPECT_NE(log.lines.back().text.find(std::string("Empty ") + kind), std::string::npos);
        Frames(5, kDt);
        EXPECT_EQ(log.Errors(), 1);
    }
}

TEST_F(LevelObjectsTest, APedestrianWalksItsLegAndTurns) {
    Pedestrian* walker = MakeFromTemplate("Pedestrian", Vector3(0.0f))->GetComponent<Pedestrian>();
    int shown = 0;
    for (auto& body : walker->bodies) shown += body->activeSelf();
    EXPECT_EQ(shown, 1);
    // A leg of 2 units at 1 unit a second is short enough for the turn to fall well inside the 3 s
    // run.
    walker->distance = 2.0f;
    walker->speed = 1.0f;
    float farthest = 0.0f;
    for (int i = 0; i < 150; ++i) {  // 3 s
        Frames(1, kDt);
        farthest = std::max(farthest, walker->transform().position().z);
    }
    // At 0.02 units a frame the walker turns once it is past its distance, not on it: 101 steps
    // reach 2.02, and the other 49 of the 150 bring it back by 0.98 to 1.04.
    EXPECT_NEAR(farthest, 2.02f, 0.03f) << "one leg, then the turn";
    EXPECT_NEAR(walker->transform().position().z, 2.02f - 0.98f, 0.05f) << "walking back";
    EXPECT_NEAR(std::abs(walker->transform().forward().z + 1.0f), 0.0f, 1e-4f);
}

// Any contact knocks a pedestrian down: a package, the truck, another pedestrian, a prop.
TEST_F(LevelObjectsTest, APedestrianDiesOnAnyContact) {
    for (const char* toucher : {"Package", "Truck", "Pedestrian", "Barrel"}) {
        SCOPED_TRACE(toucher);
        // Each toucher gets a fresh engine, so the sound list compared below holds one knock-down.
        // The sounds, store and controller from SetUp have to be made again after it.
        ResetEngine();
        MakeSounds();
        MakeStore();
        game = MakeController(nullptr, nullptr, 1);
        Pedestrian* walker = MakeFromTemplate("Pedestrian", Vector3(0.0f))->GetComponent<Pedestrian>();
        engine::GameObject* other = MakeFromTemplate(toucher, Vector3(30.0f, 0.0f, 0.0f));
        Frames(1, kDt);
        // Kept to show that a knock-down by itself leaves the game's state alone.
        const float stateBefore = static_cast<float>(game->state);
        Touch(walker->gameObject(), *other);
        EXPECT_EQ(walker->state, Pedestrian::State::Dead);
        EXPECT_FALSE(walker->boxCollider->enabled());
        EXPECT_EQ(walker->animator->currentStateName(), "Death");
        EXPECT_EQ(Played(), (std::vector<std::string>{"Hurt", "Hit"}));
        const Vector3 at = walker->transform().position();
        Frames(20, kDt);
        EXPECT_EQ(walker->transform().position(), at) << "it stops walking";
        EXPECT_EQ(game->score, 0);
        EXPECT_EQ(static_cast<float>(game->state), stateBefore);
    }
}

// Falling and sounding are separate reactions: the truck's contact makes the barrel fall silently,
// and a package touching it afterwards still sounds. The order of the touches matters, since a
// package first would not show the two apart.
TEST_F(LevelObjectsTest, AnObstacleFallsAtItsFirstContactAndSoundsOnceForAPackage) {
    engine::GameObject* barrel = MakeFromTemplate("Barrel", Vector3(0.0f));
    engine::Rigidbody* body = barrel->GetComponent<Obstacle>()->rigidbody.get();
    ASSERT_TRUE(body->isKinematic());
    engine::GameObject* truckObject = MakeFromTemplate("Truck", Vector3(40.0f, 0.0f, 0.0f));
    engine::GameObject* package = MakeFromTemplate("Package", Vector3(-40.0f, 0.0f, 0.0f));
    Touch(*barrel, *truckObject);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(body->useGravity());
    EXPECT_EQ(PlayedCount("Hit"), 0) << "not for the truck";
    Touch(*barrel, *package);
    EXPECT_EQ(PlayedCount("Hit"), 1);
    Touch(*barrel, *package);
    EXPECT_EQ(PlayedCount("Hit"), 1) << "once";
    // No frame has run since the touches, so this is the height from which the fall begins.
    const float y = barrel->transform().position().y;
    RunFor(0.5f);
    EXPECT_LT(barrel->transform().position().y, y - 0.5f) << "it falls under gravity";
}

// The two raised cars are both 12 units away on the ground, so height decides: with 16.5 up the
// distance is about 20.4 and the car stays, with 15.5 it is about 19.6 and it starts.
TEST_F(LevelObjectsTest, ACarStartsWhenTheTruckIsWithinTwentyUnitsInThreeDimensions) {
    struct Case {
        Vector3 car;
        bool starts;
    } cases[] = {{{19.9f, 0, 0}, true},  {{20.1f, 0, 0}, false}, {{0, 0, -19.5f}, true},
                 {{12, 16.5f, 0}, false}, {{12, 15.5f, 0}, true}};
    for (const Case& c : cases) {
        // Height is weighted by 100 so that the two raised cases get different labels, 1662 and
        // 1562.
        SCOPED_TRACE(c.car.x + c.car.y * 100);
        ResetEngine();
        MakeStore();
        truck = MakeTruck();
        game = MakeController(truck, nullptr, 1);
        ObstacleCar* car = MakeFromTemplate("Car", c.car)->GetComponent<ObstacleCar>();
        car->transform().set_eulerAngles({0.0f, 90.0f, 0.0f});  // its z axis is world x
        Frames(2, kDt);
        EXPECT_EQ(car->state == ObstacleCar::State::Driving, c.starts);
        // Measured from after the start, so that the next frame is one full step: 7.5 * 0.02 =
        // 0.15 along x.
        const Vector3 at = car->transform().position();
        Frames(1, kDt);
        const Vector3 moved = car->transform().position() - at;
        EXPECT_NEAR(moved.x, c.starts ? 7.5f * kDt : 0.0f, 1e-4f);
        EXPECT_NEAR(moved.z, 0.0f, 1e-4f);
    }
}

TEST_F(LevelObjectsTest, ACarFarFromTheTruckPathStartsAsTheTruckDrivesNear) {
    truck = MakeTruck();
    // SetUp built the controller with a null truck, so the new one is handed over here.
    game->vehicle = truck;
    ObstacleCar* car = MakeFromTemplate("Car", Vector3(25.0f, 0.0f, 12.0f))->GetComponent<ObstacleCar>();
    truck->state = Vehicle::State::Driving;
    const float startedAt = RunUntil([&] { return car->state == ObstacleCar::State::Driving; }, 10.0f);
    ASSERT_GT(startedAt, 0.0f);
    // Measured to the car's starting point, because the car may already have moved in the frame
    // that started it. With the car 12 to the side, the distance falls to 20 when the truck is 16
    // short of it along the road.
    const float gap = glm::distance(truck->transform().position(), Vector3(25.0f, 0.0f, 12.0f));
    EXPECT_LT(gap, 20.0f);
    // Leaves room for two frames of truck travel at 2.5 units a second, 0.1 in all, so the car
    // must start between 19.9 and 20 units.
    EXPECT_GT(gap, 20.0f - 2.0f * 2.5f * kDt);
}

// The clears column is a running total over the cases, so the second truck expects 2: the finish
// raises the event again for each truck that enters.
TEST_F(LevelObjectsTest, TheFinishLogsEveryTagAndClearsOnlyForTheTruck) {
    engine::GameObject* finish = MakeFromTemplate("Finish", Vector3(0.0f));
    int cleared = 0;
    GameController::Events::OnGameCleared += [&] { ++cleared; };
    struct Case {
        const char* templateName;
        const char* tag;
        int clears;
    } cases[] = {{"Package", "Package", 0}, {"Pedestrian", "Untagged", 0}, {"Truck", "Vehicle", 1}, {"Truck", "Vehicle", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        engine::GameObject* other = MakeFromTemplate(c.templateName, Vector3(50.0f, 0.0f, 0.0f));
        log.Clear();
        world().DeliverTrigger(*finish, *other->GetComponent<engine::Collider>());
        // Comparing the whole log shows that one entry writes exactly one line, the tag.
        EXPECT_EQ(log.texts(), (std::vector<std::string>{c.tag}));
        EXPECT_EQ(cleared, c.clears);
        engine::DestroyImmediate(other);
    }
}

// Here the trigger comes from real movement. At 2.5 units a second the truck covers 7.5 units in 3
// s, enough to reach the finish at 6, and its passage must count as a single entry.
TEST_F(LevelObjectsTest, TheDrivingTruckReachesTheFinishAndClears) {
    truck = MakeTruck();
    MakeFromTemplate("Finish", Vector3(6.0f, 0.0f, 0.0f));
    int cleared = 0;
    GameController::Events::OnGameCleared += [&] { ++cleared; };
    truck->state = Vehicle::State::Driving;
    RunFor(3.0f);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(log.Count("Vehicle"), 1);
}

}  // namespace
