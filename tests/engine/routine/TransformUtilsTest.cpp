/*
 * Checks helpers that set one coordinate or angle of a transform, list its children and blend it
 * towards a look direction. The fixture builds a child under a parent with its own position, turn
 * and scale, so a helper that confuses world and local space ends up with wrong numbers. Tests
 * write through a helper, read back through the transform's own getters and compare with a
 * tolerance, because values pass through the parent's rotation and rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "RoutineTestSupport.h"
#include "Utils/TransformUtils.h"

namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Angles are compared as plain numbers too, so 0 and 360 degrees would count as different.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Angle between two rotations, in degrees.
float AngleBetween(const Quaternion& a, const Quaternion& b) {
    // atan2 stays precise for tiny angles, where acos of a dot product does not.
    const Quaternion d = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    // Half the angle comes from the lengths of the vector part and w, then is doubled. The abs
    // folds q and -q together, so the result lies between 0 and 180 degrees.
    return glm::degrees(2.0f * std::atan2(glm::length(Vector3(d.x, d.y, d.z)), std::abs(d.w)));
}

class TransformUtilsTest : public routine_test::WorldTest {
protected:
    void SetUp() override {
        // The base call resets the frame loop, so it has to come before the objects below are
        // made.
        WorldTest::SetUp();
        // A child under a moved, turned and scaled parent, so that world and local values differ.
        parent = &world().CreateGameObject("parent")->transform();
        parent->set_localPosition({10, -2, 5});
        parent->set_localEulerAngles({0, 90, 0});
        parent->set_localScale({2, 2, 2});
        child = &world().CreateGameObject("child", parent)->transform();
        child->set_localPosition({1, 2, 3});
        child->set_localEulerAngles({10, 20, 30});
    }
    Transform* parent = nullptr;
    Transform* child = nullptr;
};

TEST_F(TransformUtilsTest, EachSetterChangesOneComponentOfItsTriple) {
    // The getter in read must belong to the same space and kind of value as set writes; component
    // is the index, 0 to 2, within that triple.
    struct Case {
        const char* name;
        std::function<void(Transform&, float)> set;
        std::function<Vector3(const Transform&)> read;
        int component;
        float value;
    };
    const auto position = [](const Transform& t) { return t.position(); };
    const auto local = [](const Transform& t) { return t.localPosition(); };
    const auto angles = [](const Transform& t) { return t.eulerAngles(); };
    const auto localAngles = [](const Transform& t) { return t.localEulerAngles(); };
    // One rotation can be written as several Euler triples, so the angle rows also fix the form
    // read back: 200 about z must return as 200, not -160.
    const Case cases[] = {
        {"SetX", TransformUtils::SetX, position, 0, 7.5f},
        {"SetY", TransformUtils::SetY, position, 1, -4.0f},
        {"SetZ", TransformUtils::SetZ, position, 2, 0.25f},
        {"SetLocalX", TransformUtils::SetLocalX, local, 0, 7.5f},
        {"SetLocalY", TransformUtils::SetLocalY, local, 1, -4.0f},
        {"SetLocalZ", TransformUtils::SetLocalZ, local, 2, 0.0f},
        {"SetAngleX", TransformUtils::SetAngleX, angles, 0, 40.0f},
        {"SetAngleY", TransformUtils::SetAngleY, angles, 1, 75.0f},
        {"SetAngleZ", TransformUtils::SetAngleZ, angles, 2, 200.0f},
        {"SetLocalAngleX", TransformUtils::SetLocalAngleX, localAngles, 0, 40.0f},
        {"SetLocalAngleY", TransformUtils::SetLocalAngleY, localAngles, 1, 75.0f},
        {"SetLocalAngleZ", TransformUtils::SetLocalAngleZ, localAngles, 2, 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one child, so its pose is put back before each; otherwise a case would
        // start from what the previous setter left.
        child->set_localPosition({1, 2, 3});
        child->set_localEulerAngles({10, 20, 30});
        // The whole triple is compared with just one entry replaced, so a setter that disturbs its
        // neighbours fails too.
        Vector3 expected = c.read(*child);
        expected[c.component] = c.value;
        c.set(*child, c.value);
        ExpectNear(c.read(*child), expected);
    }
}

TEST_F(TransformUtilsTest, WorldSettersLeaveTheOtherWorldCoordinatesWhereTheyWere) {
    const Vector3 before = child->position();
    TransformUtils::SetY(*child, 100.0f);
    ExpectNear(child->position(), {before.x, 100.0f, before.z});
    // World y is the parent's -2 plus twice the local y, so a world y of 100 needs a local y of
    // 51.
    EXPECT_NE(child->localPosition().y, 100.0f);  // the parent's frame made it differ locally
}

TEST_F(TransformUtilsTest, GetChildrenListsDirectChildrenInOrder) {
    Transform* second = &world().CreateGameObject("second", parent)->transform();
    // One level further down, so it must not show up in the parent's list.
    world().CreateGameObject("grandchild", child);
    std::vector<Transform*> children = TransformUtils::GetChildren(*parent);
    EXPECT_EQ(children, (std::vector<Transform*>{child, second}));
    children.clear();  // a list of its own
    EXPECT_EQ(parent->childCount(), 2);
    EXPECT_TRUE(TransformUtils::GetChildren(*second).empty());
}

TEST_F(TransformUtilsTest, LookAtLerpBlendsTowardsTheLookRotation) {
    Transform& t = world().CreateGameObject("looker")->transform();
    const Vector3 target(5, 0, 0);  // straight to the right: a quarter turn about y
    struct Case {
        float amount;
        float expectedTurn;  // degrees from the start rotation
    };
    // The amount is clamped to 0 to 1: 3 turns no further than the full 90 degrees, and -1 leaves
    // the rotation as it was.
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.5f, 45.0f}, Case{1.0f, 90.0f}, Case{3.0f, 90.0f}, Case{-1.0f, 0.0f}}) {
        SCOPED_TRACE(c.amount);
        // The blend starts from the current rotation, so each pass needs the same start or the
        // turns would add up.
        t.set_position({0, 0, 0});
        t.set_rotation(Quaternion(1, 0, 0, 0));
        TransformUtils::LookAtLerp(t, target, c.amount);
        EXPECT_NEAR(AngleBetween(t.rotation(), Quaternion(1, 0, 0, 0)), c.expectedTurn, 1e-2f);
        // A plain average of the start and a quarter turn has length of about 0.92, so a blend has
        // to be brought back to unit length.
        EXPECT_NEAR(glm::length(t.rotation()), 1.0f, 1e-5f);
        // The angle alone does not tell the axis: 45 degrees about x would pass the check above
        // but tip the up vector.
        if (c.expectedTurn > 0.0f) ExpectNear(t.up(), {0, 1, 0});  // turned about the world's up
    }
    // The last pass left the start rotation in place, so this is a full quarter turn. Checking
    // forward settles its direction, which the angle cannot: a turn to the left also measures 90
    // degrees.
    TransformUtils::LookAtLerp(t, target, 1.0f);
    ExpectNear(t.forward(), {1, 0, 0});
}

TEST_F(TransformUtilsTest, LookAtLerpUsesTheWorldPositionAndRotation) {
    // The child sits inside a turned parent; the look rotation is a world rotation.
    const Vector3 target = child->position() + Vector3(0, 0, -3);
    // The parent is turned by 90 degrees, so storing the look rotation as a local one would leave
    // the child facing a quarter turn away.
    TransformUtils::LookAtLerp(*child, target, 1.0f);
    ExpectNear(child->forward(), {0, 0, -1});
    ExpectNear(child->up(), {0, 1, 0});
}

TEST_F(TransformUtilsTest, LookAtLerpAtItsOwnPositionKeepsTheRotation) {
    const Quaternion before = child->rotation();
    // The direction to the target has zero length here and cannot be normalized. A NaN rotation
    // from such a division would fail the comparison below, as NaN is within no tolerance.
    TransformUtils::LookAtLerp(*child, child->position(), 1.0f);
    EXPECT_NEAR(AngleBetween(child->rotation(), before), 0.0f, 1e-3f);
}

}  // namespace
