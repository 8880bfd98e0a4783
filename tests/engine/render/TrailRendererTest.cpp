#include <gtest/gtest.h>

#include "FxTestSupport.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace {

using engine::TrailRenderer;
using engine::Vector3;

class TrailRendererTest : public fx_test::FxTest {
protected:
    TrailRenderer* MakeTrail(float time = 1.0f, float minVertexDistance = 0.1f) {
        engine::GameObject* go = Make("Mover");
        auto* trail = go->AddComponent<TrailRenderer>();
        trail->time = time;
        trail->minVertexDistance = minVertexDistance;
        return trail;
    }
    // Moves the object by `step` and runs one frame of dt.
    static void Step(TrailRenderer* trail, Vector3 step, float dt) {
        trail->transform().set_position(trail->transform().position() + step);
        engine::FrameLoop::Run(dt);
    }
};

TEST_F(TrailRendererTest, TakesAPointEachTimeTheObjectHasMovedFarEnough) {
    TrailRenderer* trail = MakeTrail(10.0f, 0.1f);
    for (int i = 0; i < 20; ++i) Step(trail, {0.04f, 0, 0}, 0.02f);  // 0.8 m in steps of 4 cm
    ASSERT_GE(trail->positionCount(), 7);
    EXPECT_NEAR(trail->GetPosition(0).x, 0.04f, 1e-6f);  // the first frame's position is the first point
    for (int i = 1; i < trail->positionCount(); ++i) {
        const float gap = glm::distance(trail->GetPosition(i), trail->GetPosition(i - 1));
        EXPECT_GE(gap, 0.1f - 1e-5f);
        EXPECT_LT(gap, 0.1f + 0.04f);
    }
}

TEST_F(TrailRendererTest, PointsExpireAfterTheirTime) {
    TrailRenderer* trail = MakeTrail(0.5f, 0.05f);
    for (int i = 0; i < 50; ++i) Step(trail, {0.1f, 0, 0}, 0.03f);  // 1.5 s of motion
    // Only the last 0.5 s remain: about 17 frames' worth.
    EXPECT_GE(trail->positionCount(), 16);
    EXPECT_LE(trail->positionCount(), 17);
    for (int i = 0; i < trail->positionCount(); ++i) EXPECT_LT(trail->GetAge(i), 0.5f);
    EXPECT_NEAR(trail->GetPosition(trail->positionCount() - 1).x, 5.0f, 1e-4f);

    for (int i = 0; i < 20; ++i) Step(trail, {0, 0, 0}, 0.03f);  // standing still: the trail runs out
    EXPECT_EQ(trail->positionCount(), 1);  // only the point where it stands
    EXPECT_TRUE(draws.empty());            // nothing to draw from one point
}

TEST_F(TrailRendererTest, NotEmittingTakesNoPointsAndClearForgetsThem) {
    TrailRenderer* trail = MakeTrail(5.0f, 0.1f);
    for (int i = 0; i < 5; ++i) Step(trail, {0.2f, 0, 0}, 0.02f);
    ASSERT_EQ(trail->positionCount(), 5);
    trail->emitting = false;
    for (int i = 0; i < 5; ++i) Step(trail, {0.2f, 0, 0}, 0.02f);
    EXPECT_EQ(trail->positionCount(), 5);
    EXPECT_NEAR(trail->GetPosition(4).x, 1.0f, 1e-5f);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailRendererTest, RibbonNarrowsAndFadesTowardsTheOldestPointAndFacesTheCamera) {
    engine::GameObject* cam = Make("Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform().set_position({0, 0, -10});  // looking along +z at the xy plane

    TrailRenderer* trail = MakeTrail(1.0f, 0.1f);
    trail->startWidth = 0.4f;
    trail->endWidth = 0.0f;
    trail->startColor = engine::Color(1, 0, 0, 1);
    trail->endColor = engine::Color(1, 0, 0, 0);
    for (int i = 0; i < 25; ++i) Step(trail, {0.2f, 0, 0}, 0.02f);  // moving along x for 0.5 s

    ASSERT_EQ(draws.size(), 1u);
    const engine::DrawItem& item = draws.items()[0];
    EXPECT_EQ(item.material->shader, "Particle");
    EXPECT_FALSE(item.castShadows);
    const auto& v = item.mesh->vertices;
    ASSERT_EQ(v.size(), static_cast<std::size_t>(trail->positionCount()) * 2);
    ASSERT_EQ(item.mesh->indices.size(), (v.size() / 2 - 1) * 6);
    auto width = [&](std::size_t pair) { return glm::distance(v[pair * 2].position, v[pair * 2 + 1].position); };
    const std::size_t newest = v.size() / 2 - 1;
    EXPECT_NEAR(width(newest), 0.4f, 1e-4f);
    EXPECT_NEAR(width(0), 0.4f * (1.0f - trail->GetAge(0)), 1e-3f);  // aged ~0.48 s of 1 s
    EXPECT_LT(v[0].color.a, v[newest * 2].color.a);
    // Across the motion (x) and across the view (z): the width lies along y.
    const Vector3 across = v[newest * 2 + 1].position - v[newest * 2].position;
    EXPECT_NEAR(std::abs(across.y), 0.4f, 1e-4f);
    // The model origin is the newest point, so transparent sorting sees the trail where it is.
    EXPECT_NEAR(item.model[3].x, 5.0f, 1e-4f);
}

TEST_F(TrailRendererTest, DisabledTrailIsNotDrawnAndItsOldPointsHaveExpiredWhenItReturns) {
    TrailRenderer* trail = MakeTrail(0.2f, 0.1f);
    for (int i = 0; i < 5; ++i) Step(trail, {0.2f, 0, 0}, 0.02f);
    ASSERT_FALSE(draws.empty());
    trail->set_enabled(false);
    for (int i = 0; i < 20; ++i) Step(trail, {0.2f, 0, 0}, 0.02f);
    EXPECT_TRUE(draws.empty());
    trail->set_enabled(true);
    Step(trail, {0.2f, 0, 0}, 0.02f);
    ASSERT_EQ(trail->positionCount(), 1);  // the old points are past their time
    EXPECT_NEAR(trail->GetPosition(0).x, 5.2f, 1e-4f);
}

}  // namespace
