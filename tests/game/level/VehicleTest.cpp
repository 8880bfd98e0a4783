// The authored truck: press and release by state, aiming, the shot, the
// re-arm, the wheels and the body's bob.

#include "GameTestSupport.h"
#include "Utils/DelayedCaller.h"
#include "engine/render/ParticleSystem.h"

namespace {

using gametest::GameFixture;
using gametest::kDt;
using VState = Vehicle::State;

// Every test starts with an idle truck that has run one frame and is connected to its input
// manager. No controller is made, so the tests write the truck's state directly to reach the phase
// they need.
class VehicleTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        input = MakeInput();
        MakeSounds();
        truck = MakeTruck();
        Frames(1, kDt);
    }
    // The cannon's turn about the vertical axis, in (-180, 180].
    float CannonAngle() const {
        // Brings a reading such as 329.04 down to -30.96, so a turn to the left is negative and
        // can be compared with a signed angle. Only values above 180 are folded.
        float y = truck->canon->localEulerAngles().y;
        while (y > 180.0f) y -= 360.0f;
        return y;
    }
    // World distance from the arc to the cross hair. Both the arc's length and the speed of the
    // shot are checked against it, so it has to be read while the aim is current.
    float AimDistance() const {
        return glm::distance(truck->arc->transform().position(), truck->crossHair->transform().position());
    }
    static std::size_t Packages() { return engine::FindObjectsOfType<Package>().size(); }

    InputManager* input = nullptr;
};

TEST_F(VehicleTest, StartsIdleWithItsAimHiddenAndTheInputSetUp) {
    EXPECT_EQ(truck->state, VState::Idle);
    EXPECT_FALSE(truck->arc->activeSelf());
    EXPECT_FALSE(truck->crossHair->activeSelf());
    // Five times the starting world point (0, 2) would be (0, 10); the target still holds its own
    // initial value because nothing has aimed yet.
    EXPECT_EQ(truck->targetPosition(), engine::Vector2(0, 5));
    // One subscriber on each event shows that the truck hooked itself up exactly once.
    EXPECT_EQ(input->OnPressed.size(), 1u);
    EXPECT_EQ(input->OnReleased.size(), 1u);
    EXPECT_NEAR(input->WorldPoint().x, 0.0f, 1e-3f);
    EXPECT_NEAR(input->WorldPoint().y, 2.0f, 1e-3f);
    const engine::Vector3 at = truck->transform().position();
    Frames(10, kDt);
    EXPECT_EQ(truck->transform().position(), at) << "an idle truck stands still";
}

TEST_F(VehicleTest, APressOutsideDrivingIsIgnoredAndSoIsItsRelease) {
    // Driving is left out because a press there starts the aim, and Aiming because a release there
    // fires.
    for (VState state : {VState::Idle, VState::Shoot, VState::Finish}) {
        SCOPED_TRACE(static_cast<int>(state));
        truck->state = state;
        truck->OnPressed();
        EXPECT_EQ(truck->state, state);
        EXPECT_FALSE(truck->arc->activeSelf());
        truck->OnReleased();
        EXPECT_EQ(truck->state, state);
        EXPECT_EQ(Packages(), 0u);
    }
    EXPECT_TRUE(Played().empty());
}

TEST_F(VehicleTest, TheCannonTurnsTowardTheCrossHair) {
    struct Case {
        engine::Vector2 world;  // the pointer's world point; the target is five times it
        // The angle is the arctangent of x over y, and the factor of five cancels out: 1.2 / 6 =
        // 0.2 gives 11.31 degrees, -1.2 / 2 = -0.6 gives -30.96. The last case expects 11.31
        // again, since limiting has to bring (5, 9) back to that same ratio of 0.2.
        float angle;
    } cases[] = {{{0.0f, 2.0f}, 0.0f}, {{1.2f, 6.0f}, 11.31f}, {{-1.2f, 2.0f}, -30.96f}, {{5.0f, 9.0f}, 11.31f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        truck->state = VState::Driving;
        truck->OnPressed();
        ASSERT_EQ(truck->state, VState::Aiming);
        EXPECT_TRUE(truck->arc->activeSelf());
        EXPECT_TRUE(truck->crossHair->activeSelf());
        input->set_WorldPoint(c.world);
        Frames(1, kDt);
        if (input->inputLimiter) input->inputLimiter->Limit();  // the case beyond the bounds is clamped as a drag would be
        // A second frame, so that the truck takes up the world point as the limiter left it.
        Frames(1, kDt);
        // Read back from the input rather than taken from the case, because the limiter may have
        // changed it.
        const engine::Vector2 target = input->WorldPoint() * 5.0f;
        EXPECT_NEAR(truck->targetPosition().x, target.x, 1e-3f);
        EXPECT_NEAR(truck->targetPosition().y, target.y, 1e-3f);
        const engine::Vector3 cross = truck->crossHair->transform().localPosition();
        EXPECT_NEAR(cross.y, 4.516f, 1e-5f);
        EXPECT_NEAR(CannonAngle(), c.angle, 0.01f);
        const engine::Vector3 arcScale = truck->arc->transform().localScale();
        EXPECT_FLOAT_EQ(arcScale.x, 0.5f);
        EXPECT_FLOAT_EQ(arcScale.y, 1.0f);
        // The arc stretches along z by 0.2 per unit of distance, so a cross hair 10 units away
        // gives a scale of 2.
        EXPECT_NEAR(arcScale.z, 0.2f * AimDistance(), 1e-4f);
        // Ends the aim without a release, so no shot is fired; the arc and cross hair are hidden
        // by hand so that the next press has to show them again.
        truck->state = VState::Idle;
        truck->arc->SetActive(false);
        truck->crossHair->SetActive(false);
    }
}

TEST_F(VehicleTest, TheCrossHairStaysPutWhileNotAiming) {
    truck->state = VState::Driving;
    const engine::Vector3 before = truck->crossHair->transform().localPosition();
    // Moves the input point while the truck is driving; the cross hair follows it only during an
    // aim.
    input->set_WorldPoint({1.0f, 5.0f});
    Frames(3, kDt);
    EXPECT_EQ(truck->crossHair->transform().localPosition(), before);
}

TEST_F(VehicleTest, AShotLeavesTheMuzzleAlongTheCannonFasterForAFartherTarget) {
    float lastSpeed = 0.0f;
    // The targets are (0, 10), (3, 20) and (0, 30), each farther than the one before, so each shot
    // has to be faster than the last.
    for (engine::Vector2 world : {engine::Vector2(0.0f, 2.0f), engine::Vector2(0.6f, 4.0f), engine::Vector2(0.0f, 6.0f)}) {
        SCOPED_TRACE(world.y);
        truck->state = VState::Driving;
        truck->OnPressed();
        input->set_WorldPoint(world);
        Frames(1, kDt);
        // Muzzle, direction and distance are taken before the release, while the aim that the shot
        // will use is still in place.
        const engine::Vector3 muzzle = truck->fireEffect->transform().position();
        // The cannon fires along its negative x axis at 2.2 times the aim distance: 10 units away
        // means a speed of 22.
        const engine::Vector3 expected = truck->canon->right() * AimDistance() * -2.2f;
        const std::size_t before = Packages();
        truck->OnReleased();
        EXPECT_EQ(truck->state, VState::Shoot);
        EXPECT_FALSE(truck->arc->activeSelf());
        EXPECT_FALSE(truck->crossHair->activeSelf());
        EXPECT_TRUE(truck->fireEffect->isPlaying());
        EXPECT_FLOAT_EQ(truck->stretch->amount, 0.2f);
        const std::vector<Package*> packages = engine::FindObjectsOfType<Package>();
        // Parcels from earlier rounds are still in the world, so the count is compared with the
        // one before this shot.
        ASSERT_EQ(packages.size(), before + 1);
        // Relies on the search listing the newest parcel last.
        Package* shot = packages.back();
        const engine::Vector3 at = shot->transform().position();
        EXPECT_NEAR(glm::distance(at, muzzle), 0.0f, 1e-4f);
        const engine::Vector3 v = shot->rigidBody->velocity();
        EXPECT_NEAR(glm::distance(v, expected), 0.0f, 1e-3f);
        EXPECT_GT(glm::length(v), lastSpeed);
        lastSpeed = glm::length(v);
        // The sound count runs over all rounds and matches the number of parcels, as each parcel
        // so far came from one shot.
        EXPECT_EQ(PlayedCount("Puk"), static_cast<int>(before + 1));
        const float shotAt = engine::Time::time();
        const float reArmedAt = RunUntil([&] { return truck->state == VState::Driving; }, 1.0f);
        // The 0.05 s delay is no multiple of the 0.02 s frame, so the truck is seen re-armed at a
        // frame boundary near it, hence one frame of tolerance.
        EXPECT_NEAR(reArmedAt - shotAt, 0.05f, kDt + 1e-4f);
    }
}

TEST_F(VehicleTest, TheShotKicksTheStretchWhichSettlesInHalfASecond) {
    truck->state = VState::Driving;
    truck->OnPressed();
    truck->OnReleased();
    float lowest = 1.0f;
    // 30 frames are 0.6 s, a little more than the half second the settling takes.
    for (int i = 0; i < 30; ++i) {
        Frames(1, kDt);
        lowest = std::min(lowest, truck->stretch->amount);
    }
    EXPECT_LT(lowest, 0.0f) << "the elastic ease swings past rest";
    EXPECT_FLOAT_EQ(truck->stretch->amount, 0.0f);
}

TEST_F(VehicleTest, ACancelAllWithinTheReArmLeavesTheTruckInShoot) {
    truck->state = VState::Driving;
    truck->OnPressed();
    truck->OnReleased();
    Frames(1, kDt);
    // The return to Driving is a delayed call, so cancelling all of those also drops the pending
    // re-arm.
    DelayedCaller::KillEvery();
    // 0.4 s is many times the re-arm delay, so a call that had survived would have shown by now.
    Frames(20, kDt);
    EXPECT_EQ(truck->state, VState::Shoot);
    truck->OnPressed();
    EXPECT_EQ(truck->state, VState::Shoot) << "unable to aim";
}

TEST_F(VehicleTest, ThePointerDrivesAimAndShotThroughTheInputManager) {
    truck->state = VState::Driving;
    engine::Input::FeedPointerDown({500, 900});
    // Each pointer event gets a frame of its own, so press, move and release are handled one after
    // another.
    Frames(1, kDt);
    EXPECT_EQ(truck->state, VState::Aiming);
    engine::Input::FeedPointerMove({560, 800});
    Frames(1, kDt);
    engine::Input::FeedPointerUp({560, 800});
    Frames(1, kDt);
    EXPECT_EQ(Packages(), 1u);
    EXPECT_EQ(truck->state, VState::Shoot);
}

TEST_F(VehicleTest, DrivingMovesAlongItsOwnXAndSpinsAndJigglesTheWheels) {
    truck->transform().set_eulerAngles({0.0f, 90.0f, 0.0f});  // its x axis is now world -z
    const engine::Vector3 start = truck->transform().position();
    std::vector<engine::Quaternion> before;
    for (auto& wheel : truck->wheels) before.push_back(wheel->localRotation());
    ASSERT_EQ(before.size(), 4u);
    truck->state = VState::Driving;
    Frames(1, kDt);
    const engine::Vector3 moved = truck->transform().position() - start;
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
    // The truck covers 2.5 * 0.02 = 0.05 units in this one frame.
    EXPECT_NEAR(moved.z, -2.5f * kDt, 1e-4f);
    for (std::size_t i = 0; i < before.size(); ++i) {
        // The inverse of the old rotation times the new one leaves the turn of this frame alone,
        // expressed in the wheel's own axes: 200 * 0.02 = 4 degrees.
        const engine::Quaternion turn = glm::inverse(before[i]) * truck->wheels[i]->localRotation();
        EXPECT_NEAR(glm::degrees(glm::angle(turn)), 200.0f * kDt, 1e-2f);
        const engine::Vector3 axis = glm::axis(turn);
        // The sign is left open; what counts is that the turn has no part about the other two
        // axes.
        EXPECT_NEAR(std::abs(axis.x), 1.0f, 1e-3f) << "about the wheel's own x";
    }
    std::vector<float> heights;
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1, kDt);
        for (auto& wheel : truck->wheels) {
            const float y = wheel->localPosition().y;
            EXPECT_GE(y, 0.4886778f - 1e-6f);
            // The jiggle lifts a wheel by 0 to 0.06 above its rest height and never lowers it.
            EXPECT_LE(y, 0.4886778f + 0.06f + 1e-6f);
            heights.push_back(y);
        }
    }
    std::sort(heights.begin(), heights.end());
    // 20 frames of four wheels give 80 heights, enough for random ones to spread over more than
    // half of the 0.06 range.
    EXPECT_GT(heights.back() - heights.front(), 0.03f) << "drawn anew each frame";
    for (VState moving : {VState::Aiming, VState::Shoot, VState::Finish}) {
        truck->state = moving;
        const engine::Vector3 at = truck->transform().position();
        Frames(1, kDt);
        // A frame's full travel is 0.05, so 0.04 tells a moving truck from a standing one with
        // some slack.
        EXPECT_GT(glm::distance(truck->transform().position(), at), 0.04f) << static_cast<int>(moving);
    }
}

TEST_F(VehicleTest, TheBodyBobsInACycleOfOnePointFiveFourSeconds) {
    // 77 frames of 0.02 s are one cycle.
    std::vector<float> y;
    // Three cycles, so that each height in the first two has a partner 77 frames later.
    for (int i = 0; i < 3 * 77; ++i) {
        Frames(1, kDt);
        y.push_back(truck->body->localPosition().y);
    }
    const float top = *std::max_element(y.begin(), y.end());
    EXPECT_NEAR(top, 0.05f, 1e-4f);
    EXPECT_GE(*std::min_element(y.begin(), y.end()), -1e-5f);
    for (std::size_t i = 0; i + 77 < y.size(); ++i) EXPECT_NEAR(y[i], y[i + 77], 2e-3f) << i;
    // Within one cycle: bumps, a pause of 0.4 s at rest, bumps, a pause of 0.3 s.
    int atRest = 0;
    // Counts in the second cycle, away from the start of the motion.
    for (std::size_t i = 77; i < 2 * 77; ++i) atRest += std::abs(y[i]) < 1e-5f;
    // The two pauses add up to 0.7 s, or 35 frames. Up to 4 may be lost at the edges, and up to 8
    // more are allowed where a bump itself comes down to rest.
    EXPECT_GE(atRest, 0.7f / kDt - 4);
    EXPECT_LE(atRest, 0.7f / kDt + 8);
}

}  // namespace

namespace {

// Separate from VehicleTest because its SetUp is not wanted here: these tests make just an input
// manager and a truck, without sounds.
class VehicleTapTest : public gametest::GameFixture {};

TEST_F(VehicleTapTest, ATapWithoutMovementFiresAtTheLastAim) {
    InputManager* input = MakeInput();
    truck = MakeTruck();
    Frames(1, gametest::kDt);
    truck->state = Vehicle::State::Driving;
    truck->OnPressed();
    input->set_WorldPoint({1.0f, 5.0f});
    Frames(1, gametest::kDt);
    truck->OnReleased();
    // The release hides the cross hair but leaves it where it was, so its position can still be
    // read as the last aim.
    const engine::Vector3 aimed = truck->crossHair->transform().localPosition();
    // Waits out the re-arm; a second press while the truck is still in Shoot would be ignored.
    RunFor(0.1f);
    truck->OnPressed();
    EXPECT_TRUE(truck->crossHair->activeSelf());
    EXPECT_EQ(truck->crossHair->transform().localPosition(), aimed);
    // The world point's x of 1 times five, kept from the first aim although the pointer has not
    // moved since.
    EXPECT_NEAR(truck->targetPosition().x, 5.0f, 1e-3f);
}

}  // namespace
