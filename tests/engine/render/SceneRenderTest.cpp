// The demo scene and the headless renderer: scene files build renderers,
// templates combine primitives, and the null renderer plans what the OpenGL
// one draws.

#include <algorithm>
#include <functional>
#include <vector>

#include "../../support/LogCapture.h"
#include "RenderTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneManager.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Overlay.h"
#include "engine/render/PlannedRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StretchDeformer.h"

namespace {

// Adds nothing to the draw list, so its count shows how often the renderer asked it without
// changing the draw statistics.
class Counting : public engine::Renderable {
    PARCEL_TYPE(Counting, ::engine::Renderable)
public:
    int collected = 0;
    void CollectDraws(engine::DrawList&) override { ++collected; }
};

// Overlay producers live as long as the process: this one only counts while a test wants it.
struct Producer {
    // Static, so both values outlast a test: one that uses them has to set the count to zero first
    // and switch production off afterwards.
    static inline bool on = false;
    static inline int produced = 0;
    static void Install() {
        // A second registration would make the producer run twice a frame, and three frames would
        // count 6.
        static bool installed = false;
        if (installed) return;
        installed = true;
        engine::Overlay::AddProducer([] {
            if (!on) return;
            ++produced;
            // Queues a real quad, so that an empty queue afterwards means the renderer took it.
            engine::Overlay::Draw(engine::OverlayQuad{});
        });
    }
};

// Runs frames through a renderer that needs no OpenGL context but, with planDraws on, still works
// out the draws and their statistics. Tests build a world, run frames and read stats().
class NullRendererTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Screen::SetSize(540, 960);
        null_ = engine::CreateNullRenderer({.planDraws = true});
        null_->Install(engine::World::Get());
    }
    // Reverses SetUp: the renderer is gone before the base fixture is torn down.
    void TearDown() override {
        engine::FrameLoop::Reset();
        null_.reset();
        EngineFixture::TearDown();
    }
    static engine::Camera* AddCamera() {
        auto* go = engine::World::Get().CreateGameObject("Camera");
        go->transform().set_position({0, 2, -10});
        return go->AddComponent<engine::Camera>();
    }
    std::unique_ptr<engine::Renderer> null_;
};

TEST_F(NullRendererTest, RenderDemoLoadsWithEveryKindOfRenderComponent) {
    // Capturing starts before the load, so errors from reading the scene are counted along with
    // those from the frame.
    LogCapture log;
    engine::SceneManager::LoadSceneNow("RenderDemo");
    engine::FrameLoop::Run(0.02f);
    EXPECT_EQ(log.Errors(), 0);
    ASSERT_NE(engine::Camera::main(), nullptr);
    ASSERT_NE(engine::Light::main(), nullptr);
    ASSERT_NE(engine::RenderSettings::current(), nullptr);
    EXPECT_FALSE(engine::FindObjectsOfType<engine::SpriteRenderer>().empty());
    auto deformers = engine::FindObjectsOfType<engine::StretchDeformer>();
    // Has to stop the test when it fails, because the next line reads the first element.
    ASSERT_EQ(deformers.size(), 1u);
    EXPECT_FLOAT_EQ(deformers[0]->amount, 0.3f);
    const engine::RenderStats& s = null_->stats();
    EXPECT_EQ(s.cameras, 1);
    EXPECT_GT(s.drawItems, 30);
    EXPECT_GT(s.shadowDrawCalls, 0);
    // Batched by material and mesh: far fewer calls than draws.
    EXPECT_LT(s.sceneDrawCalls, s.drawItems / 2);
    // Starts with one pixel so the check below can tell that a refused read empties the buffer
    // instead of leaving it alone.
    int w = 1, h = 1;
    std::vector<engine::Color32> pixels(1);
    EXPECT_FALSE(null_->ReadPixels(w, h, pixels));
    EXPECT_TRUE(pixels.empty());
}

// b has its component disabled, c its whole object deactivated; either is enough to be passed
// over. There is no camera here, yet a is asked once a frame and the overlay is still produced and
// emptied.
TEST_F(NullRendererTest, DrainsTheOverlayAndAsksOnlyActiveEnabledRenderables) {
    auto* a = engine::World::Get().CreateGameObject("A")->AddComponent<Counting>();
    auto* b = engine::World::Get().CreateGameObject("B")->AddComponent<Counting>();
    auto* c = engine::World::Get().CreateGameObject("C")->AddComponent<Counting>();
    b->set_enabled(false);
    c->gameObject().SetActive(false);
    Producer::Install();
    Producer::on = true;
    Producer::produced = 0;
    Frames(3);
    Producer::on = false;
    EXPECT_EQ(a->collected, 3);
    EXPECT_EQ(b->collected, 0);
    EXPECT_EQ(c->collected, 0);
    EXPECT_EQ(Producer::produced, 3);
    EXPECT_TRUE(engine::Overlay::queued().empty());
}

// Whether a renderable is among those the renderer walks each frame.
bool Registered(const engine::Renderable* r) {
    const auto& all = engine::Renderable::All();
    return std::find(all.begin(), all.end(), r) != all.end();
}

// Template parts must stay out of the renderer's list while copies of them join it. Sharing is
// seen in the numbers: two copies of three parts make 6 items, the 2 trunks going in one call and
// the 4 cones in another.
TEST_F(NullRendererTest, TemplateCopiesBatchWithEachOtherNotTheTemplate) {
    AddCamera();
    engine::GameObject& tree = engine::Assets::Template("RenderTree");
    const auto parts = tree.GetComponentsInChildren<engine::MeshRenderer>(true);
    ASSERT_EQ(parts.size(), 3u);
    // A frame with the template alone, before any copy exists, so that an item drawn here could
    // come only from the template.
    Frames(1);
    EXPECT_EQ(null_->stats().drawItems, 0);  // the template itself is never drawn, nor even walked
    for (const auto* r : parts) EXPECT_FALSE(Registered(r));
    engine::GameObject* left = engine::Instantiate(tree);
    left->transform().set_position({-2, 0, 0});
    engine::Instantiate(tree)->transform().set_position({2, 0, 0});
    for (const auto* r : left->GetComponentsInChildren<engine::MeshRenderer>(true)) EXPECT_TRUE(Registered(r));
    for (const auto* r : parts) EXPECT_FALSE(Registered(r));
    Frames(1);
    const engine::RenderStats& s = null_->stats();
    EXPECT_EQ(s.drawItems, 6);
    // The trunk's cylinder, and two sizes of cone in one material: cones of
    // every size share the unit cone, so two calls.
    EXPECT_EQ(s.sceneDrawCalls, 2);
    EXPECT_EQ(s.shadowDrawCalls, 0);  // no light
}

// Renderables join the walk with their object's entry into the world, also
// when added to a live object later, and leave it when destroyed; one added
// to an object outside the world (a template being built) never joins.
TEST_F(NullRendererTest, OnlyRenderablesInTheWorldAreWalked) {
    // Later counts are compared with this one, so the test doesn't depend on the list starting
    // empty.
    const std::size_t before = engine::Renderable::All().size();
    engine::GameObject* live = engine::World::Get().CreateGameObject("Live");
    auto* first = live->AddComponent<Counting>();
    auto detached = engine::World::CreateDetached("Built");
    auto* outside = detached->AddComponent<Counting>();
    Frames(1);
    // Added between the two frames, which is why it ends with one collection where first has two.
    auto* later = live->AddComponent<Counting>();
    Frames(1);
    EXPECT_TRUE(Registered(first));
    EXPECT_TRUE(Registered(later));
    EXPECT_FALSE(Registered(outside));
    EXPECT_EQ(engine::Renderable::All().size(), before + 2);
    EXPECT_EQ(first->collected, 2);
    EXPECT_EQ(later->collected, 1);
    EXPECT_EQ(outside->collected, 0);
    // Destroy takes effect at the end of a frame, so one is run before counting again.
    engine::Destroy(live);
    Frames(1);
    // Checked by count because first and later went with their object and their pointers may no
    // longer be used.
    EXPECT_EQ(engine::Renderable::All().size(), before);
}

// The shadow pass's map size: the quality's, within the renderer's limits;
// with shadows off there is no shadow pass at all.
TEST_F(NullRendererTest, ShadowMapSizeFollowsTheQualityWithinLimits) {
    // Notes whether a shadow pass ran and the map size it was given, which the statistics read
    // here don't tell.
    struct Seen : engine::FrameObserver {
        int passes = 0, size = 0;
        void OnShadows(const engine::PassPlan&, const engine::FrameLighting& lighting) override {
            ++passes;
            size = lighting.shadowMapSize;
        }
    } seen;
    // The cast is to a reference, so a renderer of another kind would throw here instead of giving
    // a null pointer.
    dynamic_cast<engine::PlannedRenderer&>(*null_).set_observer(&seen);
    AddCamera();
    // A shadow pass needs a light and something to cast a shadow; the single box is also why one
    // shadow draw call is expected below.
    engine::World::Get().CreateGameObject("Sun")->AddComponent<engine::Light>();
    engine::World::Get().CreateGameObject("Box")->AddComponent<engine::MeshRenderer>();
    // The first two sizes lie within the limits and pass unchanged. 1 << 20, or 1048576, is cut to
    // the largest size in the OpenGL renderer's options, and 0 is raised to the quality settings'
    // minimum. The last row asks for a valid size with shadows off and expects no pass.
    const struct {
        engine::ShadowQuality shadows;
        int asked, drawn;  // drawn 0: no shadow pass
    } cases[] = {{engine::ShadowQuality::All, 2048, 2048},
                 {engine::ShadowQuality::HardOnly, 1024, 1024},
                 {engine::ShadowQuality::HardOnly, 1 << 20, engine::GlRendererOptions{}.maxShadowMapSize},
                 {engine::ShadowQuality::HardOnly, 0, engine::QualitySettings::kMinShadowMapSize},
                 {engine::ShadowQuality::Disable, 1024, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        engine::QualitySettings::set_shadows(c.shadows);
        engine::QualitySettings::set_shadowMapSize(c.asked);
        // Cleared for each case, while size keeps its last value; that is why size is compared
        // only when a pass was expected.
        seen.passes = 0;
        Frames(1);
        EXPECT_EQ(seen.passes, c.drawn ? 1 : 0);
        if (c.drawn) {
            EXPECT_EQ(seen.size, c.drawn);
        }
        EXPECT_EQ(null_->stats().shadowDrawCalls, c.drawn ? 1 : 0);
    }
    // These settings are static and would carry over into later tests.
    engine::QualitySettings::set_shadows(engine::ShadowQuality::All);
    engine::QualitySettings::set_shadowMapSize(engine::QualitySettings::kDefaultShadowMapSize);
    // seen is a local that dies with this function, while the renderer lives on until TearDown, so
    // it must not keep the pointer.
    dynamic_cast<engine::PlannedRenderer&>(*null_).set_observer(nullptr);
}

// Three frames with the bad name must log one error, not three. Giving the same component a known
// name then makes it draw, so the failed lookup must not stick to the renderer.
TEST_F(NullRendererTest, UnknownMeshNameIsReportedOnceAndDrawsNothing) {
    AddCamera();
    LogCapture log;
    auto* r = engine::World::Get().CreateGameObject("Odd")->AddComponent<engine::MeshRenderer>();
    r->mesh = "Teapot";
    Frames(3);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(null_->stats().drawItems, 0);
    r->mesh = "Sphere";
    Frames(1);
    EXPECT_EQ(null_->stats().drawItems, 1);
    EXPECT_EQ(log.Errors(), 1);
}

// With default options the null renderer never asks renderables or overlay producers for anything,
// but it must still empty the overlay queue, which would otherwise grow with each frame.
TEST_F(NullRendererTest, AHeadlessRunPlansNothingButLetsTheOverlayGo) {
    auto headless = engine::CreateNullRenderer();
    // Takes over from the fixture's renderer, which plans draws: were that one still running, the
    // counter below would not stay at 0.
    headless->Install(engine::World::Get());
    AddCamera();
    auto* counting = engine::World::Get().CreateGameObject("A")->AddComponent<Counting>();
    engine::World::Get().CreateGameObject("Box")->AddComponent<engine::MeshRenderer>();
    Producer::Install();
    Producer::on = true;
    Producer::produced = 0;
    // Queued by hand, because the producer isn't called here and the queue would be empty anyway.
    engine::Overlay::Draw(engine::OverlayQuad{});
    Frames(3);
    Producer::on = false;
    EXPECT_EQ(counting->collected, 0);
    EXPECT_EQ(Producer::produced, 0);
    EXPECT_TRUE(engine::Overlay::queued().empty());
    EXPECT_EQ(headless->stats().drawItems, 0);
    EXPECT_EQ(headless->stats().drawCalls, 0);
    EXPECT_EQ(headless->stats().cameras, 0);

    // What drawing would have reported is still reported: an unknown mesh
    // in a scene, once its object is active.
    LogCapture log;
    auto* odd = engine::World::Get().CreateGameObject("Odd");
    odd->SetActive(false);
    // The name is set while the object is inactive, so the first frame must stay silent; the two
    // frames after activation must log one error between them.
    odd->AddComponent<engine::MeshRenderer>()->mesh = "Teapot";
    Frames(1);
    EXPECT_EQ(log.Errors(), 0);
    odd->SetActive(true);
    Frames(2);
    EXPECT_EQ(log.Errors(), 1);
    // Taken out by hand because this renderer is a local and is destroyed before the fixture tears
    // down.
    headless->Uninstall(engine::World::Get());
}

// The deformation a renderer's draw gets follows deformers added, removed,
// switched and moved above it, and parents that come and go.
TEST_F(NullRendererTest, DeformersAboveADrawAreFoundAfterEveryChange) {
    // Top holds Middle, which holds Leaf with the mesh, so a deformer can be put at either level
    // above the draw; Aside stands apart as another parent to move to.
    auto* top = engine::World::Get().CreateGameObject("Top");
    auto* middle = engine::World::Get().CreateGameObject("Middle", &top->transform());
    auto* leaf = engine::World::Get().CreateGameObject("Leaf", &middle->transform());
    auto* box = leaf->AddComponent<engine::MeshRenderer>();
    auto* aside = engine::World::Get().CreateGameObject("Aside");
    engine::StretchDeformer* onTop = nullptr;
    engine::StretchDeformer* onMiddle = nullptr;
    engine::StretchDeformer* onAside = nullptr;
    // Asks the component directly, with no frame in between, so a change must show at once. It
    // also works while Middle, and Leaf with it, is inactive. A fresh list each time keeps the
    // mesh's own item at index 0, and at() throws if there is none.
    auto amount = [&] {
        engine::DrawList list;
        box->CollectDraws(list);
        return list.items().at(0).deformation.amount;
    };
    struct Step {
        const char* name;
        std::function<void()> change;
        float amount;
    };
    // The steps build on one another and can't be reordered: later ones use pointers that earlier
    // ones set through the captured references. The nearest active, enabled deformer wins and
    // amounts aren't added: with 0.25 on Top and 0.5 on Middle the draw gets 0.5, not 0.75.
    const std::vector<Step> steps = {
        {"no deformer", [] {}, 0.0f},
        {"one added to the top later",
         [&] {
             onTop = top->AddComponent<engine::StretchDeformer>();
             onTop->amount = 0.25f;
         },
         0.25f},
        {"a nearer one added", [&] {
             onMiddle = middle->AddComponent<engine::StretchDeformer>();
             onMiddle->amount = 0.5f;
         }, 0.5f},
        {"the nearer one switched off", [&] { onMiddle->set_enabled(false); }, 0.25f},
        {"the nearer one on again", [&] { onMiddle->set_enabled(true); }, 0.5f},
        {"the nearer one's object deactivated", [&] { middle->SetActive(false); }, 0.25f},
        {"and active again", [&] { middle->SetActive(true); }, 0.5f},
        {"the nearer one's amount changed", [&] { onMiddle->amount = -0.5f; }, -0.5f},
        {"the nearer one removed at once", [&] { engine::DestroyImmediate(onMiddle); }, 0.25f},
        {"the draw moved out from under both", [&] { leaf->transform().SetParent(nullptr); }, 0.0f},
        {"under another deformer's object",
         [&] {
             onAside = aside->AddComponent<engine::StretchDeformer>();
             onAside->amount = 0.75f;
             leaf->transform().SetParent(&aside->transform());
         },
         0.75f},
        {"a deformer on the draw's own object", [&] {
             // A deformer on the draw's own object comes before the 0.75 on its parent.
             leaf->AddComponent<engine::StretchDeformer>()->amount = 0.125f;
         }, 0.125f},
        {"that one destroyed at the end of the frame",
         [&] {
             // Unlike DestroyImmediate above, this waits for the end of the frame, so a frame is
             // run before the amount is read; then the parent's 0.75 is back.
             engine::Destroy(leaf->GetComponent<engine::StretchDeformer>());
             Frames(1);
         },
         0.75f},
        {"the deformer's object destroyed after the draw was taken from it",
         [&] {
             // Leaf is moved away before the frame that carries out the destruction, otherwise it
             // would go along with its parent. Middle lost its own deformer earlier, so the search
             // goes on up to Top and finds 0.25.
             engine::Destroy(aside);
             leaf->transform().SetParent(&middle->transform());
             Frames(1);
         },
         0.25f},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_FLOAT_EQ(amount(), step.amount) << step.name;
    }
}

// The headless renderer's statistics are the OpenGL renderer's.
class RendererAgreementTest : public GlRenderTest {};

// Both renderers take one frame of the same loaded scene in turn, and their counts must match
// exactly. This is what lets the tests above use the null renderer's numbers in place of OpenGL's.
TEST_F(RendererAgreementTest, NullAndOpenGlPlanTheSameFrame) {
    engine::SceneManager::LoadSceneNow("RenderDemo");
    Render();
    // A copy, so the OpenGL figures stay as they were while the second frame runs.
    const engine::RenderStats gl = renderer().stats();
    auto null = engine::CreateNullRenderer({.planDraws = true});
    null->Install(engine::World::Get());
    engine::FrameLoop::Run(0.02f);
    const engine::RenderStats& headless = null->stats();
    EXPECT_EQ(headless.drawItems, gl.drawItems);
    EXPECT_EQ(headless.sceneDrawCalls, gl.sceneDrawCalls);
    EXPECT_EQ(headless.shadowDrawCalls, gl.shadowDrawCalls);
    EXPECT_EQ(headless.triangles, gl.triangles);
    EXPECT_EQ(headless.drawCalls, gl.drawCalls);
    // GlRenderTest has no TearDown of its own, so the reset that NullRendererTest does there is
    // done here, while the null renderer still exists.
    engine::FrameLoop::Reset();
}

}  // namespace
