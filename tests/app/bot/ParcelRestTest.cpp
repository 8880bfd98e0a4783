// How a parcel comes to rest, played over the real main scene's level 1:
// slower than the knock-down speed it rests and touches nothing, so a walker
// walks past it unharmed; a missed parcel stops within about a second of
// landing and shrinks away two seconds later; a caught one settles inside
// its receiver and stays there.

#include <glm/geometric.hpp>

#include "BotFixture.h"
#include "Scripts/Package.h"
#include "Scripts/ParcelRest.h"
#include "Scripts/Pedestrian.h"
#include "Scripts/PlayEvents.h"
#include "Scripts/Vehicle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace {

using State = GameController::State;

// Parcels are dropped into the real main scene at chosen points and speeds, and followed from
// Flying through Landed to Resting, or to Caught in a receiver. The truck's own template is copied
// for each one, so they behave as fired parcels do. Handlers on the game's events count
// knocked-down walkers and lost hearts. Time moves only through RunUntil, which gives up at its
// frame limit without failing, so the wait is followed by an assertion on what was waited for.
// Timings are compared with the constants in ParcelRest, with a few frames of slack.
class ParcelRestTest : public BotFixture {
protected:
    void SetUp() override {
        BotFixture::SetUp();
        AutoPlayer::Settings idle;
        idle.idle = true;
        // The bot is made idle so that the parcels under test are the ones put down by hand.
        bot = AutoPlayer(idle);
        knockedDown = 0;
        Pedestrian::OnKnockedDown += knocked_;
        PlayEvents::OnHeartLost += heartLost_;
        RunUntil([] { return Game().state == State::Home && Game().currentLevel.get(); }, 500);
        // A fatal failure in SetUp makes the test framework skip the test's body, so the tests can
        // use the current level without checking it again.
        ASSERT_TRUE(Game().state == State::Home && Game().currentLevel.get());
    }
    // The events are static and outlive the fixture, while the handlers are its members and
    // capture it, so they are taken off before it goes away.
    void TearDown() override {
        Pedestrian::OnKnockedDown -= knocked_;
        PlayEvents::OnHeartLost -= heartLost_;
        BotFixture::TearDown();
    }

    // A parcel from the truck's template at a point, with a velocity.
    static ParcelRest& Parcel(engine::Vector3 at, engine::Vector3 velocity) {
        engine::GameObject* copy = engine::Instantiate(Game().vehicle->packagePrefab->gameObject());
        copy->transform().set_position(at);
        copy->GetComponent<Package>()->rigidBody->set_velocity(velocity);
        // The scene owns the copy. The reference is good only until the parcel has shrunk away, so
        // a test that waits that long needs an engine::Ref beside it.
        return *copy->GetComponent<ParcelRest>();
    }
    // On the road, behind the truck, where nothing stands.
    static engine::Vector3 BehindTheTruck(float distance, float height) {
        const Vehicle& truck = *Game().vehicle;
        // The truck faces along its right axis, so subtracting that axis leads backwards; the
        // height is added in world space.
        return truck.transform().position() - truck.transform().right() * distance + engine::Vector3(0, height, 0);
    }
    static bool Touches(const ParcelRest& parcel) {
        const auto* body = parcel.GetComponent<engine::Rigidbody>();
        const auto* collider = parcel.GetComponent<engine::Collider>();
        // A parcel can touch things only while its body and its collider are both present and
        // enabled; turning off either one is enough to answer false.
        return body && body->enabled() && collider && collider->enabled();
    }

    int knockedDown = 0;
    int heartsLost = 0;

private:
    decltype(Pedestrian::OnKnockedDown)::Handler knocked_{[this](Pedestrian&, engine::GameObject&) { ++knockedDown; }};
    engine::Event<int>::Handler heartLost_{[this](int) { ++heartsLost; }};
};

TEST_F(ParcelRestTest, ALandedParcelSlowerThanTheKnockDownSpeedRestsAndTouchesNothing) {
    // The factors 0.95 and 1.1 put one case close below the knock-down speed and one close above
    // it, so a shifted threshold shows up.
    struct Case {
        float speed;
        bool rests;
    } cases[] = {{0.0f, true},
                 {0.5f, true},
                 {ParcelRest::KNOCK_SPEED * 0.95f, true},
                 {ParcelRest::KNOCK_SPEED * 1.1f, false},
                 {3.0f, false},
                 {10.0f, false}};
    // The distance grows before each use, giving 7, 10, 13, 16, 19 and 22, so a parcel is not
    // dropped onto one left by an earlier case.
    float behind = 4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        ParcelRest& parcel = Parcel(BehindTheTruck(behind += 3.0f, 0.3f), engine::Vector3(0.0f, -2.0f, 0.0f));
        EXPECT_EQ(parcel.state(), ParcelRest::State::Flying);
        RunUntil([&] { return parcel.state() != ParcelRest::State::Flying; }, 50);
        ASSERT_EQ(parcel.state(), ParcelRest::State::Landed) << "it touched the road";
        EXPECT_TRUE(parcel.tangible());
        // Along the road, backwards, where it has room.
        parcel.GetComponent<engine::Rigidbody>()->set_velocity(-Game().vehicle->transform().right() * c.speed);
        // One frame is enough for the parcel to judge its new speed, and short enough that the
        // fast ones have not slowed below the limit.
        RunUntil([] { return false; }, 1);
        EXPECT_EQ(parcel.state() == ParcelRest::State::Resting, c.rests);
        EXPECT_EQ(parcel.tangible(), !c.rests);
        // tangible() is the parcel's own answer; this looks at the physics components themselves,
        // so the two cannot drift apart unnoticed.
        EXPECT_EQ(Touches(parcel), !c.rests);
    }
}

TEST_F(ParcelRestTest, AWalkerWalksThroughAParcelAtRestAndNoHeartGoes) {
    RunUntil([] { return Game().state == State::Playing; }, 500);
    ASSERT_EQ(Game().state, State::Playing);
    Pedestrian& walker = *Game().currentLevel->gameObject().GetComponentsInChildren<Pedestrian>().front();
    // The heading is taken once, before the walk, so that later distances are measured along the
    // same line even if the walker turns.
    const engine::Vector3 ahead = walker.transform().forward();
    const engine::Vector3 spot = walker.transform().position() + ahead * 1.0f;
    ParcelRest& parcel = Parcel(spot + engine::Vector3(0.0f, 0.6f, 0.0f), engine::Vector3(0.0f));
    RunUntil([&] { return parcel.state() == ParcelRest::State::Resting; }, 50);
    ASSERT_EQ(parcel.state(), ParcelRest::State::Resting);
    ASSERT_EQ(walker.state, Pedestrian::State::Walking) << "it came down in front of the walker, not on it";
    // Projected on the heading, the walker starts about 1 behind the parcel, at roughly -1.
    // Passing 0.5 therefore means that it has gone through the spot and half a unit beyond.
    const engine::Vector3 restsAt = parcel.transform().position();
    // The walker goes on along its leg, through where the parcel lies.
    RunUntil([&] { return glm::dot(walker.transform().position() - restsAt, ahead) > 0.5f; }, 100);
    EXPECT_GT(glm::dot(walker.transform().position() - restsAt, ahead), 0.5f) << "it walked past the parcel";
    EXPECT_EQ(walker.state, Pedestrian::State::Walking);
    EXPECT_EQ(knockedDown, 0);
    EXPECT_EQ(heartsLost, 0);
    // If the parcel had faded before the walker arrived, the walk would have proved nothing.
    EXPECT_EQ(parcel.state(), ParcelRest::State::Resting) << "still there when the walker passed";
}

TEST_F(ParcelRestTest, AMissedParcelStopsWithinASecondOfLandingAndShrinksAwayTwoSecondsLater) {
    const engine::Vector3 back = -Game().vehicle->transform().right();
    // As fast as a far shot, low over the road.
    ParcelRest& parcel = Parcel(BehindTheTruck(3.0f, 1.0f), back * 40.0f + engine::Vector3(0.0f, -2.0f, 0.0f));
    // This handle turns false when the object is destroyed, which the plain reference above cannot
    // show.
    const engine::Ref<engine::GameObject> object(&parcel.gameObject());
    RunUntil([&] { return parcel.state() != ParcelRest::State::Flying; }, 100);
    ASSERT_NE(parcel.state(), ParcelRest::State::Flying);
    const float landedAt = engine::Time::time();
    const engine::Vector3 landedWhere = parcel.transform().position();
    RunUntil([&] { return parcel.state() == ParcelRest::State::Resting; }, 100);
    ASSERT_EQ(parcel.state(), ParcelRest::State::Resting);
    const float restedAt = engine::Time::time();
    // The clock is read once a frame, so the measured wait may run one frame over the constant.
    EXPECT_LE(restedAt - landedAt, ParcelRest::REST_AFTER + kDt);
    EXPECT_LT(glm::length(parcel.transform().position() - landedWhere), 4.0f) << "it slid no farther";
    const engine::Vector3 scale = parcel.transform().localScale();
    // The wait stops two frames short of the fade, so the scale has to be exactly the one noted at
    // rest.
    RunUntil([&] { return engine::Time::time() - restedAt >= ParcelRest::FADE_AFTER - 2 * kDt; }, 200);
    ASSERT_TRUE(object);
    EXPECT_EQ(parcel.transform().localScale(), scale) << "it lies there for two seconds";
    RunUntil([&] { return engine::Time::time() - restedAt >= ParcelRest::FADE_AFTER + ParcelRest::FADE_TIME * 0.5f; },
             100);
    // The handle is checked before the parcel is read again, since by now the fade is under way.
    ASSERT_TRUE(object);
    // Half of the fade has passed; a steady shrink would leave about 0.5 of the size, so 0.7
    // allows for timing and for another curve.
    EXPECT_LT(parcel.transform().localScale().x, scale.x * 0.7f) << "then shrinks";
    // Only the handle is asked here, because the parcel may vanish during this wait.
    RunUntil([&] { return !object; }, 100);
    EXPECT_FALSE(object);
    EXPECT_NEAR(engine::Time::time() - restedAt, ParcelRest::FADE_AFTER + ParcelRest::FADE_TIME, 3 * kDt);
}

TEST_F(ParcelRestTest, ACaughtParcelSettlesInsideItsReceiverAndAWalkerThereIsNotKnockedDown) {
    Goal& goal = *Game().currentLevel->gameObject().GetComponentsInChildren<Goal>().front();
    // It starts 0.9 to the side of the centre, so ending on the centre line has to come from
    // settling and not from a straight fall.
    ParcelRest& parcel = Parcel(goal.transform().position() + engine::Vector3(0.9f, 1.6f, 0.0f),
                                engine::Vector3(0.0f, -6.0f, 0.0f));
    RunUntil([&] { return goal.reached(); }, 100);
    ASSERT_TRUE(goal.reached());
    EXPECT_EQ(parcel.state(), ParcelRest::State::Caught);
    EXPECT_FALSE(Touches(parcel));
    // The division gives the frames of the settling time, the cast drops any fraction, and the two
    // extra frames make sure that it has finished.
    RunUntil([] { return false; }, static_cast<long>(ParcelRest::SETTLE_TIME / kDt) + 2);
    // In the body the receiver shows, at that body's catch height, on the receiver's centre line.
    std::size_t shown = 0;
    while (shown < goal.bodies.size() && !goal.bodies[shown]->activeSelf()) ++shown;
    // If no body were shown, the search would end at the size of the list, so this guards the
    // indexing below.
    ASSERT_LT(shown, goal.bodies.size());
    // With the shown body as its parent, the parcel's local position is measured from that body,
    // which is what the three checks below rely on.
    EXPECT_EQ(parcel.transform().parent(), &goal.bodies[shown]->transform());
    // The heights are matched to the bodies by index, so the two lists must have the same length.
    ASSERT_EQ(goal.catchHeights.size(), goal.bodies.size()) << "each body says where a parcel rests in it";
    const engine::Vector3 local = parcel.transform().localPosition();
    EXPECT_NEAR(local.x, 0.0f, 1e-4f);
    EXPECT_NEAR(local.y, goal.catchHeights[shown], 1e-4f);
    EXPECT_NEAR(local.z, 0.0f, 1e-4f);
    const engine::Vector3 offset = parcel.transform().position() - goal.transform().position();
    // Only x and z go into the distance, as the height has been checked above.
    EXPECT_LT(glm::length(engine::Vector2(offset.x, offset.z)), 0.05f) << "not at the receiver's foot";

    // A walker pacing through the receiver meets no parcel there.
    Pedestrian& walker = *Game().currentLevel->gameObject().GetComponentsInChildren<Pedestrian>().front();
    // The walker is set 1.5 behind the receiver along its own heading, so its next steps lead
    // straight through it.
    walker.transform().set_position(goal.transform().position() - walker.transform().forward() * 1.5f);
    RunUntil([] { return false; }, 150);
    EXPECT_EQ(walker.state, Pedestrian::State::Walking);
    EXPECT_EQ(knockedDown, 0);
    EXPECT_EQ(parcel.state(), ParcelRest::State::Caught) << "it stays in the receiver";
}

}  // namespace
