// The demo scene and the headless renderer: scene files build renderers,
// templates combine primitives, and the null renderer plans what the OpenGL
// one draws.

#include "../support/LogCapture.h"
#include "RenderTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneManager.h"
#include "engine/render/Light.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StretchDeformer.h"

namespace {

// A renderable that adds no draws and counts how often it is asked for them, which shows whether a
// renderer skipped it.
class Counting : public engine::Renderable {
    PARCEL_TYPE(Counting, ::engine::Renderable)
public:
    int collected = 0;
    void CollectDraws(engine::DrawList&) override { ++collected; }
};

// Overlay producers live as long as the process: this one only counts while a test wants it.
struct Producer {
    static inline bool on = false;
    static inline int produced = 0;
    // The guard keeps repeated calls from adding a second producer, which would double the count:
    // three frames would give 6 instead of 3.
    static void Install() {
        static bool installed = false;
        if (installed) return;
        installed = true;
        // The lambda captures nothing and reads static members, so it stays valid after the test
        // that installed it has ended.
        engine::Overlay::AddProducer([] {
            if (!on) return;
            ++produced;
            // Queues a quad on each counted call, so the renderer has something to drain.
            engine::Overlay::Draw(engine::OverlayQuad{});
        });
    }
};

class NullRendererTest : public EngineFixture {
protected:
    void SetUp() override {
        // The base reset comes first because it makes the new world that the renderer is installed
        // into below.
        EngineFixture::SetUp();
        engine::Screen::SetSize(540, 960);
        engine::SceneManager::Reset();
        null_ = engine::CreateNullRenderer({.planDraws = true});
        null_->Install(engine::World::Get());
    }
    void TearDown() override {
        // The world is reset while the renderer installed in it still exists; the base class then
        // resets the engine again.
        engine::World::Reset();
        null_.reset();
        EngineFixture::TearDown();
    }
    // Tests that expect draw items call this first. The camera stands ten units back from the
    // origin on z, near which the drawn objects are placed.
    static engine::Camera* AddCamera() {
        auto* go = engine::World::Get().CreateGameObject("Camera");
        go->transform().set_position({0, 2, -10});
        return go->AddComponent<engine::Camera>();
    }
    std::unique_ptr<engine::Renderer> null_;
};

TEST_F(NullRendererTest, RenderDemoLoadsWithEveryKindOfRenderComponent) {
    LogCapture log;
    engine::SceneManager::LoadSceneNow("RenderDemo");
    engine::World::Get().RunFrame(0.02f);
    EXPECT_EQ(log.Errors(), 0);
    ASSERT_NE(engine::Camera::main(), nullptr);
    ASSERT_NE(engine::Light::main(), nullptr);
    ASSERT_NE(engine::RenderSettings::current(), nullptr);
    EXPECT_FALSE(engine::FindObjectsOfType<engine::SpriteRenderer>().empty());
    auto deformers = engine::FindObjectsOfType<engine::StretchDeformer>();
    // Asserted, because the next line reads the first element.
    ASSERT_EQ(deformers.size(), 1u);
    EXPECT_FLOAT_EQ(deformers[0]->amount, 0.3f);
    const engine::RenderStats& s = null_->stats();
    EXPECT_EQ(s.cameras, 1);
    EXPECT_GT(s.drawItems, 30);
    EXPECT_GT(s.shadowDrawCalls, 0);
    // Batched by material and mesh: far fewer calls than draws.
    EXPECT_LT(s.sceneDrawCalls, s.drawItems / 2);
    // The size and the pixel vector start out non-empty, so the empty vector afterwards shows that
    // ReadPixels cleared it and did not just leave it alone. There is no image to read, hence the
    // false result.
    int w = 1, h = 1;
    std::vector<engine::Color32> pixels(1);
    EXPECT_FALSE(null_->ReadPixels(w, h, pixels));
    EXPECT_TRUE(pixels.empty());
}

// No camera is added here: renderables are asked and the overlay is drained even so.
TEST_F(NullRendererTest, DrainsTheOverlayAndAsksOnlyActiveEnabledRenderables) {
    auto* a = engine::World::Get().CreateGameObject("A")->AddComponent<Counting>();
    auto* b = engine::World::Get().CreateGameObject("B")->AddComponent<Counting>();
    auto* c = engine::World::Get().CreateGameObject("C")->AddComponent<Counting>();
    // Two separate ways to be skipped: b has its component disabled, c has its whole object
    // inactive.
    b->set_enabled(false);
    c->gameObject().SetActive(false);
    Producer::Install();
    Producer::on = true;
    // The counter is static and keeps its value between tests, so it starts again from 0 here.
    Producer::produced = 0;
    Frames(3);
    // Switched off before the checks, so the producer, which stays registered, queues nothing in
    // later tests.
    Producer::on = false;
    EXPECT_EQ(a->collected, 3);
    EXPECT_EQ(b->collected, 0);
    EXPECT_EQ(c->collected, 0);
    EXPECT_EQ(Producer::produced, 3);
    // Quads from three frames were queued, so an empty queue means they were taken out and did not
    // pile up.
    EXPECT_TRUE(engine::Overlay::queued().empty());
}

TEST_F(NullRendererTest, TemplateCopiesBatchWithEachOtherNotTheTemplate) {
    AddCamera();
    engine::GameObject& tree = engine::Assets::Template("RenderTree");
    // The template holds three renderers, so each copy should add three draw items.
    ASSERT_EQ(tree.GetComponentsInChildren<engine::MeshRenderer>(true).size(), 3u);
    Frames(1);
    EXPECT_EQ(null_->stats().drawItems, 0);  // the template itself is never drawn
    engine::Instantiate(tree)->transform().set_position({-2, 0, 0});
    engine::Instantiate(tree)->transform().set_position({2, 0, 0});
    Frames(1);
    const engine::RenderStats& s = null_->stats();
    // Two copies of three: two trunks share one call and four cones share the other.
    EXPECT_EQ(s.drawItems, 6);
    // The trunk's cylinder, and two sizes of cone in one material: cones of
    // every size share the unit cone, so two calls.
    EXPECT_EQ(s.sceneDrawCalls, 2);
    EXPECT_EQ(s.shadowDrawCalls, 0);  // no light
}

TEST_F(NullRendererTest, UnknownMeshNameIsReportedOnceAndDrawsNothing) {
    AddCamera();
    LogCapture log;
    auto* r = engine::World::Get().CreateGameObject("Odd")->AddComponent<engine::MeshRenderer>();
    r->mesh = "Teapot";
    Frames(3);
    // The same unknown name was met in three frames but logged in one of them.
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(null_->stats().drawItems, 0);
    // The component recovers without being recreated: a known name draws on the next frame, and
    // the error count stays at 1.
    r->mesh = "Sphere";
    Frames(1);
    EXPECT_EQ(null_->stats().drawItems, 1);
    EXPECT_EQ(log.Errors(), 1);
}

// The headless renderer's statistics are the OpenGL renderer's.
class RendererAgreementTest : public GlRenderTest {};

TEST_F(RendererAgreementTest, NullAndOpenGlPlanTheSameFrame) {
    engine::SceneManager::Reset();
    engine::SceneManager::LoadSceneNow("RenderDemo");
    Render();
    // Copied rather than bound by reference, so these numbers remain those of this frame when
    // another one runs below.
    const engine::RenderStats gl = renderer().stats();
    auto null = engine::CreateNullRenderer({.planDraws = true});
    // Installed into the world that was just drawn, so both renderers plan the same loaded scene.
    // Time moves on by 0.02 s in between, and what is compared is counts, not positions.
    null->Install(engine::World::Get());
    engine::World::Get().RunFrame(0.02f);
    const engine::RenderStats& headless = null->stats();
    EXPECT_EQ(headless.drawItems, gl.drawItems);
    EXPECT_EQ(headless.sceneDrawCalls, gl.sceneDrawCalls);
    EXPECT_EQ(headless.shadowDrawCalls, gl.shadowDrawCalls);
    EXPECT_EQ(headless.triangles, gl.triangles);
    EXPECT_EQ(headless.drawCalls, gl.drawCalls);
    // The world is reset before the local renderer goes out of scope, the same order as in
    // NullRendererTest::TearDown.
    engine::World::Reset();
    engine::SceneManager::Reset();
}

}  // namespace
