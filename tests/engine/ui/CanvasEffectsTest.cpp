// Particle systems and trails that live on a canvas: drawn in its overlay,
// in hierarchy order with its other graphics, in screen pixels from canvas
// units, and never in the 3D view.

#include "UITestSupport.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderable.h"
#include "engine/render/TrailRenderer.h"

namespace {

using engine::ParticleSystem;
using engine::ParticleSystemSimulationSpace;
using engine::Vector2;
using engine::Vector3;

// Puts one canvas at two pixels per unit and records what every frame would render: draws for the
// 3D view, quads for the overlay. The scale of 2 makes any mix-up of pixels and canvas units show
// in the numbers.
class CanvasEffectsTest : public ui_test::UITest {
protected:
    void SetUp() override {
        ui_test::UITest::SetUp();
        // What a renderer does in the render phase: the 3D draws, then the overlay.
        engine::World::Get().hooks().render = [this] {
            // Emptied each time, so that a check sees the draws of the latest frame only.
            draws.Clear();
            engine::Renderable::CollectAll(draws);
            quads = Draw();
        };
        canvas = MakeCanvas();
        canvas->GetComponent<engine::Canvas>()->scaleFactor = 2.0f;  // 1080 x 1920 pixels: 540 x 960 units
    }

    // Runs one whole frame, which ends up in the render hook above. Both draws and quads are stale
    // until this is called, so call it after a change and before checking.
    void Frame() { engine::FrameLoop::Run(0.02f); }

    engine::GameObject* canvas = nullptr;
    engine::DrawList draws;
    std::vector<engine::OverlayQuad> quads;
};

struct SpaceCase {
    ParticleSystemSimulationSpace space;
    Vector3 position;  // of the particle, in the system's simulation space
    Vector2 centre;    // where it is drawn, pixels
};

// The same system is drawn in both simulation spaces, between two plain images that fix its place
// in the order.
TEST_F(CanvasEffectsTest, ParticlesDrawInTheCanvasPassInHierarchyOrderInScreenPixels) {
    MakeImage(canvas, "Back", {10, 10});
    auto* sparks = MakeRect(canvas, "Sparks", {10, 10}, {100, 50});  // pivot at pixel (740, 1060)
    sparks->AddComponent<engine::CanvasGroup>()->set_alpha(0.5f);
    auto* ps = sparks->AddComponent<ParticleSystem>();
    // Stops the system from emitting by itself, so the one particle set below is the only one to
    // draw.
    ps->main.playOnAwake = false;
    MakeImage(canvas, "Front", {20, 20});

    // Local positions count from the object's pivot: (740, 1060) + 2 * (10, -5) = (760, 1050).
    // World positions are canvas units from the screen's bottom-left and ignore the object: 2 *
    // (300, 400) = (600, 800).
    const SpaceCase cases[] = {
        {ParticleSystemSimulationSpace::Local, {10, -5, 0}, {760, 1050}},
        {ParticleSystemSimulationSpace::World, {300, 400, 0}, {600, 800}},
    };
    for (const SpaceCase& c : cases) {
        ps->main.simulationSpace = c.space;
        engine::Particle p;
        p.position = c.position;
        p.size = 4.0f;
        p.rotation = 30.0f;
        p.startColor = engine::Color(1, 0.5f, 0, 0.8f);
        // Far longer than the 0.02 second frame, so the particle is still alive when it is drawn.
        p.remainingLifetime = p.startLifetime = 10.0f;
        // Replaces the particle of the previous case; were it added instead, the second pass would
        // find four quads.
        ps->SetParticles({p});
        Frame();

        EXPECT_TRUE(draws.empty()) << "nothing in the 3D view";
        ASSERT_EQ(quads.size(), 3u);
        EXPECT_FLOAT_EQ(quads[0].rect.width, 20.0f);  // Back
        EXPECT_FLOAT_EQ(quads[2].rect.width, 40.0f);  // Front, on top
        const engine::OverlayQuad& q = quads[1];
        // Size 4 in canvas units is 8 pixels.
        EXPECT_FLOAT_EQ(q.rect.width, 8.0f);
        EXPECT_FLOAT_EQ(q.rect.x + q.rect.width / 2, c.centre.x);
        EXPECT_FLOAT_EQ(q.rect.y + q.rect.height / 2, c.centre.y);
        EXPECT_FLOAT_EQ(q.rotationDegrees, 30.0f);
        // The particle's own alpha times that of the group on its object: 0.4.
        EXPECT_FLOAT_EQ(q.color.a, 0.8f * 0.5f);
        EXPECT_EQ(q.texture, &ParticleSystem::DefaultTexture());
    }
}

TEST_F(CanvasEffectsTest, WorldSpaceParticlesStartAtTheirPlaceOnTheCanvasAndTurnWithTheObject) {
    auto* sparks = MakeRect(canvas, "Sparks", {10, 10}, {100, 50});
    sparks->transform().set_localEulerAngles({90, 0, 0});  // forward points down the screen
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.startSpeed = 10.0f;
    // Without a shape the particle starts at the object's own position and leaves along its
    // forward direction.
    ps->shape.enabled = false;
    ps->Emit(1);
    std::vector<engine::Particle> p;
    // Read straight after Emit with no frame in between, so the particle has not moved yet.
    ASSERT_EQ(ps->GetParticles(p), 1);
    EXPECT_NEAR(p[0].position.x, 370.0f, 1e-3f);  // canvas units: pixel (740, 1060) / 2
    EXPECT_NEAR(p[0].position.y, 530.0f, 1e-3f);
    EXPECT_NEAR(p[0].velocity.x, 0.0f, 1e-4f);
    // The speed stays 10 in canvas units; the canvas scale is not applied to the simulation.
    EXPECT_NEAR(p[0].velocity.y, -10.0f, 1e-4f);
}

TEST_F(CanvasEffectsTest, TrailFollowsTheAnchoredPositionAndDrawsInTheCanvasPass) {
    MakeImage(canvas, "Back", {10, 10});
    auto* hand = MakeRect(canvas, "Hand", {10, 10});
    auto* trail = hand->AddComponent<engine::TrailRenderer>();
    // The three frames last 0.06 seconds in all, so no point of the trail expires during the test.
    trail->time = 5.0f;
    trail->minVertexDistance = 1.0f;
    trail->startWidth = trail->endWidth = 10.0f;
    MakeImage(canvas, "Front", {20, 20});
    auto* rect = hand->GetComponent<engine::RectTransform>();

    // Each move of 50 units is well above the minimum vertex distance of 1, so every frame adds a
    // point: x is 270, 320 and 370 units.
    for (float x : {0.0f, 50.0f, 100.0f}) {
        rect->set_anchoredPosition({x, 0});
        Frame();
    }
    ASSERT_EQ(trail->positionCount(), 3);
    for (int i = 0; i < 3; ++i) {  // canvas units, from the screen's bottom-left
        EXPECT_NEAR(trail->GetPosition(i).x, 270.0f + 50.0f * i, 1e-3f);
        EXPECT_NEAR(trail->GetPosition(i).y, 480.0f, 1e-3f);
    }
    EXPECT_TRUE(draws.empty()) << "nothing in the 3D view";
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[0].rect.width, 20.0f);
    EXPECT_FLOAT_EQ(quads[2].rect.width, 40.0f);
    // A trail arrives as one overlay entry holding a triangle list, not as a plain rectangle. The
    // pointer is asserted before it is dereferenced below.
    ASSERT_NE(quads[1].triangles, nullptr);
    const auto& vertices = *quads[1].triangles;
    ASSERT_EQ(vertices.size(), 12u);  // two segments
    // The bounds start inside out, so the first vertex sets all four.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& v : vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    // Pixels: from (540, 960) to (740, 960), 10 units (20 pixels) wide.
    EXPECT_FLOAT_EQ(x0, 540.0f);
    EXPECT_FLOAT_EQ(x1, 740.0f);
    EXPECT_FLOAT_EQ(y0, 950.0f);
    EXPECT_FLOAT_EQ(y1, 970.0f);
}

TEST_F(CanvasEffectsTest, EffectsFadeWithTheirCanvasGroupAndHideWithTheirCanvas) {
    // The panel is a bare rectangle without a graphic, so the trail is the only thing that can
    // produce a quad here.
    auto* panel = MakeRect(canvas, "Panel");
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    auto* hand = MakeRect(panel, "Hand", {10, 10});
    auto* trail = hand->AddComponent<engine::TrailRenderer>();
    trail->minVertexDistance = 1.0f;
    auto* rect = hand->GetComponent<engine::RectTransform>();
    rect->set_anchoredPosition({0, 0});
    // The first frame only lays down the starting point; the second, 40 units on, gives the trail
    // a segment to draw.
    Frame();
    rect->set_anchoredPosition({40, 0});
    Frame();
    ASSERT_EQ(quads.size(), 1u);
    group->set_alpha(0.25f);
    Frame();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.25f);
    canvas->GetComponent<engine::Canvas>()->set_enabled(false);
    Frame();
    EXPECT_TRUE(quads.empty());
    // Hidden in the overlay must not mean handed to the 3D view instead.
    EXPECT_TRUE(draws.empty());
}

}  // namespace
