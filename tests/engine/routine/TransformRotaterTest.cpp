/*
 * Checks that the rotating component exposes its settings by name and turns its object about a
 * local axis by speed times the fixed time step. A frame may hold several physics steps, so a
 * counter on the same object records how many ran, and the expected angle is worked out from that.
 * Rotations are compared by the angle between them, since a quaternion and its negative stand for
 * the same rotation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Framework/Components/UtilComponents/TransformRotater.h"
#include "RoutineTestSupport.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/loop/FrameLoop.h"
#include "engine/reflect/Type.h"

namespace {

using Framework::Components::UtilComponents::TransformRotater;
using engine::Quaternion;
using engine::Vector3;

// Counts the physics steps its object takes part in.
class StepCounter : public engine::Component {
    PARCEL_TYPE(StepCounter, ::engine::Component)
public:
    int steps = 0;

protected:
    void OnFixedUpdate() override { ++steps; }
};

float AngleBetween(const Quaternion& a, const Quaternion& b) {
    // atan2 stays precise for tiny angles, where acos of a dot product does not.
    const Quaternion d = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    // For a turn of t, the vector part has length sin(t/2) and w is cos(t/2). A quarter turn gives
    // 0.707 for both, atan2 gives 45 degrees, and doubling gives 90. Taking abs of w makes q and
    // -q agree and keeps the result within 0 to 180.
    return glm::degrees(2.0f * std::atan2(glm::length(Vector3(d.x, d.y, d.z)), std::abs(d.w)));
}

class TransformRotaterTest : public routine_test::WorldTest {};

TEST_F(TransformRotaterTest, DefaultsAndAuthoredFields) {
    TransformRotater rotater;
    EXPECT_EQ(rotater.axis, TransformAxis::X);
    EXPECT_EQ(rotater.speed, 90.0f);

    const engine::reflect::TypeInfo& type = TransformRotater::StaticType();
    EXPECT_EQ(type.name(), "TransformRotater");
    // Compares addresses: the registry must hand out the very same type object, not an equal one.
    EXPECT_EQ(engine::reflect::TypeRegistry::Find("TransformRotater"), &type);
    engine::reflect::FromJson(rotater, engine::reflect::Json{{"axis", "Z"}, {"speed", 45.5}});
    EXPECT_EQ(rotater.axis, TransformAxis::Z);
    // 45.5 has an exact float form, so plain equality holds after the trip through JSON.
    EXPECT_EQ(rotater.speed, 45.5f);
    const engine::reflect::OrderedJson written = engine::reflect::ToJson(rotater);
    EXPECT_EQ(written.at("axis"), "Z");
    EXPECT_EQ(written.at("speed"), 45.5);
}

TEST_F(TransformRotaterTest, TurnsAboutItsOwnAxisEachPhysicsStep) {
    for (const TransformAxis axis : {TransformAxis::X, TransformAxis::Y, TransformAxis::Z}) {
        SCOPED_TRACE(static_cast<int>(axis));
        engine::FrameLoop::Reset();
        engine::Time::set_timeScale(0.5f);  // fewer steps per frame; each still turns by the fixed step
        engine::GameObject* object = world().CreateGameObject("spinner");
        // A tilted start makes local and world axes differ; from an unturned start, turning about
        // the world axis would pass as well.
        const Quaternion start = engine::Transform::EulerToQuaternion({30, 40, 50});
        object->transform().set_localRotation(start);
        auto* rotater = object->AddComponent<TransformRotater>();
        rotater->axis = axis;
        rotater->speed = 60.0f;
        auto* counter = object->AddComponent<StepCounter>();

        RunFrames(7, 0.1f);
        // Seven frames at half speed make 0.35 s, or about 17 steps of 0.02 s. At 60 degrees per
        // second each step turns 1.2 degrees, about 20 in all. The bound rules out a run with
        // hardly any steps, where standing still would nearly match.
        ASSERT_GT(counter->steps, 10);
        Vector3 ownAxis(0.0f);
        // The enum value serves as the vector index, so X, Y and Z must be 0, 1 and 2.
        ownAxis[static_cast<int>(axis)] = 1.0f;
        // Turning in its own frame: the start rotation followed by a turn about the local axis.
        const Quaternion expected =
            start * glm::angleAxis(glm::radians(60.0f * 0.02f * static_cast<float>(counter->steps)), ownAxis);
        EXPECT_LT(AngleBetween(object->transform().localRotation(), expected), 1e-2f);
    }
}

TEST_F(TransformRotaterTest, ADisabledRotaterStandsStill) {
    engine::GameObject* object = world().CreateGameObject("spinner");
    auto* rotater = object->AddComponent<TransformRotater>();
    // Lets it turn first, so the test covers stopping a rotater that was already running.
    RunFrames(2);
    rotater->set_enabled(false);
    const Quaternion before = object->transform().rotation();
    RunFrames(3);
    EXPECT_LT(AngleBetween(object->transform().rotation(), before), 1e-4f);
}

}  // namespace
