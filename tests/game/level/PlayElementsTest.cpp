// The play elements levels place besides the plain receiver: the bonus
// receiver worth 300 and the receiver that rolls along the sidewalk, from
// their authored templates, under the physics engine.

#include "GameTestSupport.h"
#include "Scripts/Goal.h"
#include "Scripts/PlayEvents.h"
#include "Scripts/SidewalkMover.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

namespace {

using engine::Vector3;
using gametest::GameFixture;
using gametest::kDt;

// Each test begins with one played frame behind it, an empty log and a catch count of zero. The
// tests place templates themselves, drop parcels on them and step frames until physics has settled
// the outcome.
class PlayElementsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        MakeSounds();
        MakeStore();
        game = MakeController(nullptr, nullptr, 1);  // only for the score
        // This frame lets the new objects start before the log is cleared, so the later error
        // counts cover the test body alone.
        Frames(1, kDt);
        log.Clear();
        catches = 0;
        PlayEvents::OnCatch += caught_;
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to leave the shared event before the
        // fixture is gone, or a later catch would call into a dead object.
        PlayEvents::OnCatch -= caught_;
        GameFixture::TearDown();
    }
    // Starts a parcel 3 units over the given point and returns at once; callers must step frames
    // for it to fall.
    static void Drop(Vector3 above) {
        MakeFromTemplate("Package", above + Vector3(0.0f, 3.0f, 0.0f));
    }

    int catches = 0;

private:
    // Held as a member so that the same handler object can be given to both the subscription and
    // its removal.
    engine::Event<Goal&>::Handler caught_{[this](Goal&) { ++catches; }};
};

TEST_F(PlayElementsTest, EachReceiverScoresItsPointsOnceAndRaisesOneCatch) {
    const struct {
        const char* templateName;
        int points;
    } cases[] = {{"Goal", 100}, {"BonusGoal", 300}, {"MovingGoal", 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateName);
        // The cases share one controller, so score and catches start again from zero for each
        // receiver.
        game->score = 0;
        catches = 0;
        engine::GameObject* placed = MakeFromTemplate(c.templateName, Vector3(0.0f));
        // Finds the Goal whether it sits on the placed object itself or on one of its children.
        Goal* goal = placed->GetComponentInChildren<Goal>();
        ASSERT_NE(goal, nullptr);
        EXPECT_EQ(goal->points, c.points);
        Drop(goal->transform().position());
        // The second parcel may only be dropped after the first is caught, otherwise the two could
        // arrive together and the test would no longer concern a full receiver.
        ASSERT_GT(RunUntil([&] { return goal->reached(); }), 0.0f);
        Drop(goal->transform().position());  // a second parcel into a full receiver scores nothing
        RunFor(1.5f);
        EXPECT_EQ(game->score, c.points);
        EXPECT_EQ(catches, 1);
        engine::Destroy(placed);
        // Lets the destroyed receiver leave the world before the next one is placed at the same
        // point.
        RunFor(0.1f);
    }
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(PlayElementsTest, TheBonusReceiverIsSmallerThanAPlainOne) {
    Goal* plain = MakeFromTemplate("Goal", Vector3(0.0f))->GetComponent<Goal>();
    // Ten units away in x, so that the parcel meant for one receiver cannot land in the other.
    Goal* bonus = MakeFromTemplate("BonusGoal", Vector3(10.0f, 0.0f, 0.0f))->GetComponent<Goal>();
    // Collider size times world scale gives the real width, whether a template is made smaller by
    // its collider or by its scale.
    const float plainWidth = plain->boxCollider->size().x * plain->transform().lossyScale().x;
    const float bonusWidth = bonus->boxCollider->size().x * bonus->transform().lossyScale().x;
    EXPECT_LT(bonusWidth, plainWidth * 0.8f) << "worth more, harder to hit";
    // A parcel that a plain receiver would still catch lands beside the bonus one: its centre
    // halfway between the two volumes' edges, widened by the parcel's own half size.
    const float parcelHalf = 0.5f * engine::Assets::Template("Package").GetComponent<engine::BoxCollider>()->size().x;
    // A quarter of the summed widths is the midpoint between the two half widths. With widths 2
    // and 1 and a parcel half of 0.25, the edges lie at 1 and 0.5, the midpoint at 0.75 and the
    // offset is 1.0: the parcel's near side, at 0.75, is inside the plain volume and clear of the
    // bonus one.
    const float offset = 0.25f * (plainWidth + bonusWidth) + parcelHalf;
    Drop(plain->transform().position() + Vector3(0.0f, 0.0f, offset));
    Drop(bonus->transform().position() + Vector3(0.0f, 0.0f, offset));
    RunFor(1.5f);
    EXPECT_TRUE(plain->reached());
    EXPECT_FALSE(bonus->reached());
}

TEST_F(PlayElementsTest, PointsThatAreNoPositiveMultipleOfAHundredAreRefusedAndScoreAHundred) {
    // The last two values are positive multiples of a hundred and are still expected to be
    // refused, so there is an upper limit somewhere below 10100 as well.
    for (const int points : {150, 0, -100, 99, 10100, 1000000000}) {
        SCOPED_TRACE(points);
        log.Clear();
        game->score = 0;
        // As a level file sets it: on the template copy, before the copy is created.
        engine::GameObject& source = engine::Assets::Template("Goal");
        source.GetComponent<Goal>()->points = points;
        engine::GameObject* placed = engine::Instantiate(source);
        // The template is shared, so its 100 is put back right after the copy is made and ahead of
        // the ASSERT lines, which could leave the test early and pass the bad value on to others.
        source.GetComponent<Goal>()->points = 100;
        Goal* goal = placed->GetComponent<Goal>();
        EXPECT_EQ(goal->points, 100);
        ASSERT_EQ(log.Errors(), 1);
        EXPECT_NE(log.lines.back().text.find("multiple of 100"), std::string::npos) << log.lines.back().text;
        Drop(Vector3(0.0f));
        ASSERT_GT(RunUntil([&] { return goal->reached(); }), 0.0f);
        EXPECT_EQ(game->score, 100);
        engine::Destroy(placed);
        RunFor(0.1f);
    }
}

TEST_F(PlayElementsTest, AMovingReceiverRollsToAndFroWithinItsWayAtItsSpeed) {
    engine::GameObject* placed = MakeFromTemplate("MovingGoal", Vector3(10.0f, 0.0f, 5.0f));
    // A yaw of 90 degrees lays the local z axis along world x, which is why the checks below
    // expect travel in x and none in z.
    placed->transform().set_eulerAngles(Vector3(0.0f, 90.0f, 0.0f));  // along the road, as levels place it
    SidewalkMover* mover = placed->GetComponent<SidewalkMover>();
    ASSERT_NE(mover, nullptr);
    mover->distance = 4.0f;
    mover->speed = 2.0f;
    const Vector3 start = placed->transform().position();
    float farthest = 0.0f;
    bool turned = false;
    Vector3 last = start;
    // At speed 2 the 6 s make 12 units, three legs of 4, so both ends of the way are met.
    for (int frame = 0; frame < 300; ++frame) {  // 6 s: out, back, out again
        // Read before the step, so it is the velocity announced for the movement that this frame
        // then makes.
        const Vector3 velocity = mover->velocity();
        RunFor(kDt);
        const Vector3 now = placed->transform().position();
        const Vector3 moved = now - last;
        last = now;
        EXPECT_NEAR(now.z, start.z, 1e-4f) << "it keeps to its sidewalk";
        EXPECT_GE(now.x, start.x - 1e-3f);
        EXPECT_LE(now.x, start.x + 4.0f + 1e-3f);
        EXPECT_NEAR(glm::length(moved), 2.0f * kDt, 1e-3f) << "at its speed, also across a turn";
        EXPECT_NEAR(std::abs(velocity.x), 2.0f, 1e-4f);
        // Leaves out frames at either end, where the direction flips, and frames without movement,
        // since normalizing a zero vector divides by zero.
        if (mover->travelled() > 0.0f && mover->travelled() < 4.0f && glm::length(moved) > 0.0f &&
            glm::dot(moved, velocity) > 0.0f) {
            EXPECT_GT(glm::dot(glm::normalize(moved), glm::normalize(velocity)), 0.99f) << "velocity says where it goes";
        }
        farthest = std::max(farthest, now.x - start.x);
        turned = turned || velocity.x < 0.0f;
    }
    // The tolerance is a little over one frame's travel, 2 * 0.02 = 0.04.
    EXPECT_NEAR(farthest, 4.0f, 0.05f);
    EXPECT_TRUE(turned);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(PlayElementsTest, AMovingReceiverStopsForGoodOnceItHasCaughtAParcel) {
    engine::GameObject* placed = MakeFromTemplate("MovingGoal", Vector3(0.0f));
    SidewalkMover* mover = placed->GetComponent<SidewalkMover>();
    mover->speed = 0.5f;  // slow enough for a dropped parcel to find it
    Goal* goal = placed->GetComponentInChildren<Goal>();
    ASSERT_EQ(mover->goal.get(), goal);
    // Dropped 0.3 ahead on z, the way an unturned mover sets off, because the receiver rolls on
    // while the parcel falls.
    Drop(goal->transform().position() + Vector3(0.0f, 0.0f, 0.3f));
    ASSERT_GT(RunUntil([&] { return goal->reached(); }), 0.0f);
    const Vector3 caughtAt = placed->transform().position();
    // At speed 0.5 a receiver still rolling would get 1.5 units further in this time, so the exact
    // comparison below would fail.
    RunFor(3.0f);
    EXPECT_EQ(placed->transform().position(), caughtAt);
    EXPECT_EQ(mover->velocity(), Vector3(0.0f));
    EXPECT_EQ(game->score, 100);
}

}  // namespace
