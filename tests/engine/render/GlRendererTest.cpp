#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/GlApi.h"
#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Mesh.h"
#include "engine/render/Overlay.h"
#include "engine/render/PlannedRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StretchDeformer.h"
#include "engine/render/Texture.h"

using engine::Color;
using engine::Color32;
using engine::Vector3;

namespace {

const Color32 kRed(255, 0, 0, 255);
const Color32 kBlack(0, 0, 0, 255);

// Where a world point lands on screen, in whole pixels.
std::pair<int, int> ScreenOf(const engine::Camera& camera, Vector3 world) {
    const Vector3 s = camera.WorldToScreenPoint(world);
    return {static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y))};
}

// Screen pixels of the shaded ground and of open ground.
struct SlabScene {
    std::pair<int, int> shaded, open;
};

class GlRendererTest : public GlRenderTest {
protected:
    // A sun, a camera looking straight down, a white ground that only
    // receives and a slab 2 m above it that casts: the slab's shadow falls
    // 1.15 m further along z, so the ground at z 1.8 is shaded and not
    // hidden behind the slab.
    SlabScene AddSlabOverGround(engine::Material& white) {
        auto* sun = engine::World::Get().CreateGameObject("Sun");
        sun->transform().set_eulerAngles({60, 0, 0});
        sun->AddComponent<engine::Light>()->shadowStrength = 1.0f;
        engine::Camera* camera = AddCamera({0, 10, 0}, {90, 0, 0});
        AddMesh("Plane", {0, 0, 0}, &white, {20, 1, 20})->castShadows = false;
        AddMesh("Box", {0, 2, 0}, &white, {2, 0.2f, 2});
        return {ScreenOf(*camera, {0, 0, 1.8f}), ScreenOf(*camera, {4, 0, 1.8f})};
    }
};

struct PlacementCase {
    const char* name;
    Vector3 boxPosition;
    bool visible;
};

class BoxPlacementTest : public GlRenderTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(BoxPlacementTest, BoxInFrontIsDrawnAndBoxBehindIsNot) {
    auto red = MakeMaterial(Color(1, 0, 0));
    AddCamera();
    AddMesh("Box", GetParam().boxPosition, red.get());
    Render();
    EXPECT_EQ(Centre(), GetParam().visible ? kRed : kBlack) << GetParam().name;
    // The corners stay background either way: the box is small in the view.
    EXPECT_EQ(Pixel(1, 1), kBlack);
    EXPECT_EQ(Pixel(width() - 2, height() - 2), kBlack);
}

INSTANTIATE_TEST_SUITE_P(Placements, BoxPlacementTest,
                         ::testing::Values(PlacementCase{"in front", {0, 0, 5}, true},
                                           PlacementCase{"behind", {0, 0, -5}, false},
                                           PlacementCase{"beyond the far plane", {0, 0, 1500}, false}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

TEST_F(GlRendererTest, PerspectiveBoxCoversWhereTheCameraProjectsItsCorners) {
    auto red = MakeMaterial(Color(1, 0, 0));
    engine::Camera* camera = AddCamera();
    AddMesh("Box", {1, 0.5f, 6}, red.get(), {1, 2, 1});
    Render();
    // Front face corners of the box: (0.5, -0.5, 5.5) .. (1.5, 1.5, 5.5).
    const auto [x0, y0] = ScreenOf(*camera, {0.5f, -0.5f, 5.5f});
    const auto [x1, y1] = ScreenOf(*camera, {1.5f, 1.5f, 5.5f});
    EXPECT_EQ(Pixel(x0 + 2, y0 + 2), kRed);
    EXPECT_EQ(Pixel(x1 - 2, y1 - 2), kRed);
    EXPECT_EQ(Pixel(x0 - 2, (y0 + y1) / 2), kBlack);
    EXPECT_EQ(Pixel((x0 + x1) / 2, y1 + 2), kBlack);
}

TEST_F(GlRendererTest, OrthographicSizeIsHalfTheViewHeight) {
    auto red = MakeMaterial(Color(1, 0, 0));
    engine::Camera* camera = AddCamera();
    camera->orthographic = true;
    camera->orthographicSize = 2.0f;
    // A box one unit tall at any distance covers a quarter of the height.
    AddMesh("Box", {0, 0, 40}, red.get(), {1, 1, 1});
    Render();
    const int h = height();
    EXPECT_EQ(Pixel(width() / 2, h / 2 + h / 8 - 2), kRed);
    EXPECT_EQ(Pixel(width() / 2, h / 2 - h / 8 + 2), kRed);
    EXPECT_EQ(Pixel(width() / 2, h / 2 + h / 8 + 2), kBlack);
    EXPECT_EQ(Pixel(width() / 2, h / 2 - h / 8 - 2), kBlack);
}

TEST_F(GlRendererTest, LitBoxIsBrighterOnTheSideFacingTheLight) {
    auto red = MakeMaterial(Color(1, 0, 0), "Lit");
    auto* sun = engine::World::Get().CreateGameObject("Sun");
    sun->transform().set_eulerAngles({0, -90, 0});  // travels towards -x: lights the +x faces
    sun->AddComponent<engine::Light>()->shadows = false;
    engine::Camera* camera = AddCamera({0, 0, 0});
    // Turned 45 degrees about y: one face towards +x, one towards -x, both seen.
    auto* box = AddMesh("Box", {0, 0, 4}, red.get());
    box->transform().set_eulerAngles({0, 45, 0});
    Render();
    const auto [cx, cy] = ScreenOf(*camera, {0, 0, 4});
    const Color32 left = Pixel(cx - 6, cy), right = Pixel(cx + 6, cy);
    EXPECT_GT(right.r, left.r + 40) << left << " " << right;
    EXPECT_GT(right.r, 3 * right.g);  // still red, lit
    EXPECT_GT(left.r, 0);             // ambient light reaches the far side
}

TEST_F(GlRendererTest, ShadowFallsOnlyFromCastersOntoReceivers) {
    auto white = MakeMaterial(Color(1, 1, 1), "Lit");
    auto* sun = engine::World::Get().CreateGameObject("Sun");
    sun->transform().set_eulerAngles({60, 0, 0});  // down and along +z
    sun->AddComponent<engine::Light>()->shadowStrength = 1.0f;
    engine::Camera* camera = AddCamera({0, 10, 0}, {90, 0, 0});  // looking down; screen up is +z
    AddMesh("Plane", {0, 0, 0}, white.get(), {20, 1, 20})->castShadows = false;
    // Slabs 2 m up: their shadows land about 1.15 m further along z.
    AddMesh("Box", {2.5f, 2, 0}, white.get(), {1, 0.2f, 1});
    AddMesh("Box", {-2.5f, 2, 0}, white.get(), {1, 0.2f, 1})->castShadows = false;
    Render();
    auto ground = [&](float x) {
        const auto [px, py] = ScreenOf(*camera, {x, 0, 1.15f});
        return Pixel(px, py);
    };
    const Color32 shadowed = ground(2.5f), open = ground(0.0f), noCaster = ground(-2.5f);
    EXPECT_LT(shadowed.r + 60, open.r) << shadowed << " vs " << open;
    EXPECT_TRUE(Near(noCaster, open, 3)) << noCaster << " vs " << open;

    // A ground that does not receive shows no shadow.
    for (auto* r : engine::FindObjectsOfType<engine::MeshRenderer>())
        if (r->mesh == "Plane") r->receiveShadows = false;
    Render();
    EXPECT_TRUE(Near(ground(2.5f), open, 3)) << ground(2.5f);
}

TEST_F(GlRendererTest, ShadowQualityDisableDrawsNoShadow) {
    // The slab's shadow under each setting.
    struct Case {
        engine::ShadowQuality quality;
        bool shadowed;
    };
    auto white = MakeMaterial(Color(1, 1, 1), "Lit");
    const SlabScene slab = AddSlabOverGround(*white);
    for (const Case c : {Case{engine::ShadowQuality::Disable, false}, Case{engine::ShadowQuality::HardOnly, true},
                         Case{engine::ShadowQuality::All, true}}) {
        SCOPED_TRACE(static_cast<int>(c.quality));
        engine::QualitySettings::set_shadows(c.quality);
        Render();
        const Color32 middle = Pixel(slab.shaded.first, slab.shaded.second),
                      open = Pixel(slab.open.first, slab.open.second);
        if (c.shadowed) {
            EXPECT_LT(middle.r + 60, open.r) << middle << " vs " << open;
        } else {
            EXPECT_TRUE(Near(middle, open, 3)) << middle << " vs " << open;
        }
    }
    engine::QualitySettings::set_shadows(engine::ShadowQuality::All);
}

// The shadow map follows the quality's size from frame to frame, shrinking
// and growing again up to the renderer's limit, and still holds the caster's
// shadow at every size.
TEST_F(GlRendererTest, ShadowMapTakesTheQualitysSizeEachFrame) {
    struct SeenSize : engine::FrameObserver {
        int size = 0;
        void OnShadows(const engine::PassPlan&, const engine::FrameLighting& lighting) override {
            size = lighting.shadowMapSize;
        }
    } seen;
    auto& planned = dynamic_cast<engine::PlannedRenderer&>(renderer());
    planned.set_observer(&seen);
    auto white = MakeMaterial(Color(1, 1, 1), "Lit");
    const SlabScene slab = AddSlabOverGround(*white);
    // The tests' renderer draws at most 1024 texels a side.
    const struct {
        int asked, drawn;
    } cases[] = {{1024, 1024}, {512, 512}, {2048, 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        engine::QualitySettings::set_shadowMapSize(c.asked);
        Render();
        EXPECT_EQ(seen.size, c.drawn);
        const Color32 shaded = Pixel(slab.shaded.first, slab.shaded.second),
                      open = Pixel(slab.open.first, slab.open.second);
        EXPECT_LT(shaded.r + 60, open.r) << shaded << " vs " << open;
    }
    planned.set_observer(nullptr);
    engine::QualitySettings::set_shadowMapSize(engine::QualitySettings::kDefaultShadowMapSize);
}

TEST_F(GlRendererTest, SkyGradientRunsFromHorizonToTop) {
    auto* env = engine::World::Get().CreateGameObject("Environment");
    auto* settings = env->AddComponent<engine::RenderSettings>();
    settings->skyTop = Color(0, 0, 1);
    settings->skyHorizon = Color(1, 1, 0);
    engine::Camera* camera = AddCamera({0, 0, 0}, {0, 0, 0}, true);
    Render();
    // Looking at the horizon: below it the horizon colour, just above it nearly so.
    EXPECT_EQ(Pixel(width() / 2, height() / 2 - 2), Color32(255, 255, 0, 255));
    EXPECT_TRUE(Near(Pixel(width() / 2, height() / 2 + 1), Color32(255, 255, 0, 255), 30));
    const Color32 top = Pixel(width() / 2, height() - 1);
    EXPECT_LT(top.r, 200);  // part way to the top colour
    EXPECT_GT(top.b, 60);

    camera->transform().set_eulerAngles({-90, 0, 0});  // straight up
    Render();
    EXPECT_TRUE(Near(Centre(), Color32(0, 0, 255, 255), 3)) << Centre();

    camera->clearWithSky = false;
    camera->backgroundColor = Color(0.2f, 0.4f, 0.6f);
    Render();
    EXPECT_TRUE(Near(Centre(), Color32(51, 102, 153, 255), 1)) << Centre();
}

TEST_F(GlRendererTest, OverlayQuadCoversExactlyItsPixelRectangle) {
    auto dim = MakeMaterial(Color(1, 1, 1), "UI");
    dim->SetFloat("brightness", 0.5f);
    struct Case {
        engine::Rect rect;
        float rotation;
        const engine::Material* material;
        Color32 expected;
        engine::Rect covered;
    };
    const Case cases[] = {
        {{10, 20, 30, 40}, 0.0f, nullptr, Color32(0, 255, 0, 255), {10, 20, 30, 40}},
        // Turned a quarter about its centre: 20 x 10 becomes 10 x 20 around the same centre.
        {{40, 60, 20, 10}, 90.0f, nullptr, Color32(0, 255, 0, 255), {45, 55, 10, 20}},
        {{5, 100, 16, 8}, 0.0f, dim.get(), Color32(0, 128, 0, 255), {5, 100, 16, 8}},
    };
    for (const Case& c : cases) {
        engine::OverlayQuad quad;
        quad.rect = c.rect;
        quad.color = Color(0, 1, 0, 1);
        quad.rotationDegrees = c.rotation;
        quad.material = c.material;
        engine::Overlay::Draw(quad);
        Render();
        int wrong = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) {
                const bool inside = c.covered.Contains({x + 0.5f, y + 0.5f});
                if (!Near(Pixel(x, y), inside ? c.expected : kBlack, 1)) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "rect " << c.rect.x << "," << c.rect.y << " rotation " << c.rotation;
        EXPECT_TRUE(engine::Overlay::queued().empty());
        EXPECT_EQ(renderer().stats().overlayDrawCalls, 1);
    }
}

TEST_F(GlRendererTest, BoxesSharingAMaterialTakeOneDrawCall) {
    auto red = MakeMaterial(Color(1, 0, 0));
    auto blue = MakeMaterial(Color(0, 0, 1));
    engine::Camera* camera = AddCamera({0, 0, -10});
    std::vector<Vector3> positions;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) positions.push_back({-2.0f + i * 1.0f, -3.0f + j * 2.0f, 0});
    for (const Vector3& p : positions) AddMesh("Box", p, red.get(), {0.5f, 0.5f, 0.5f});
    Render();
    EXPECT_EQ(renderer().stats().sceneDrawCalls, 1);
    EXPECT_EQ(renderer().stats().drawItems, 20);
    EXPECT_EQ(renderer().stats().triangles, 20 * 12);
    // Every instance of the one call was drawn where it belongs.
    for (const Vector3& p : positions) {
        const auto [x, y] = ScreenOf(*camera, p);
        EXPECT_EQ(Pixel(x, y), kRed) << p.x << "," << p.y;
    }
    // A second material is a second batch; a differently tinted renderer is not.
    AddMesh("Box", {2.5f, 3, 0}, blue.get(), {0.5f, 0.5f, 0.5f});
    AddMesh("Box", {-2.5f, 3, 0}, red.get(), {0.5f, 0.5f, 0.5f})->color = Color(0.5f, 0.5f, 0.5f);
    Render();
    EXPECT_EQ(renderer().stats().sceneDrawCalls, 2);
    const auto [bx, by] = ScreenOf(*camera, {2.5f, 3, 0});
    EXPECT_EQ(Pixel(bx, by), Color32(0, 0, 255, 255));
    const auto [tx, ty] = ScreenOf(*camera, {-2.5f, 3, 0});
    EXPECT_TRUE(Near(Pixel(tx, ty), Color32(128, 0, 0, 255), 1)) << Pixel(tx, ty);
}

// Nothing paces frames offscreen; a driver left to queue frames freely held
// the memory of as many as it once had queued (the process grew for minutes).
TEST_F(GlRendererTest, EachFrameWaitsForTheFrameBeforeTheLastToFinish) {
    auto red = MakeMaterial(Color(1, 0, 0));
    AddCamera();
    AddMesh("Box", {0, 0, 5}, red.get());
    Render();
    namespace gl = engine::gl;
    static std::vector<GLsync> placed, waited;
    static decltype(gl::FenceSync) realFence;
    static decltype(gl::ClientWaitSync) realWait;
    placed.clear();
    waited.clear();
    realFence = gl::FenceSync;
    realWait = gl::ClientWaitSync;
    gl::FenceSync = [](GLenum condition, GLbitfield flags) { return placed.emplace_back(realFence(condition, flags)); };
    gl::ClientWaitSync = [](GLsync sync, GLbitfield flags, GLuint64 timeout) {
        waited.push_back(sync);
        return realWait(sync, flags, timeout);
    };
    for (int i = 0; i < 3; ++i) engine::FrameLoop::Run(0.02f);
    gl::FenceSync = realFence;
    gl::ClientWaitSync = realWait;
    ASSERT_EQ(placed.size(), 3u);
    ASSERT_EQ(waited.size(), 3u);
    // A frame begins by marking the end of the last one, then waits for the mark the last one placed.
    EXPECT_EQ(waited[1], placed[0]);
    EXPECT_EQ(waited[2], placed[1]);
    Render();
    EXPECT_EQ(Centre(), kRed);
}

TEST_F(GlRendererTest, StretchDeformerLengthensAlongItsUpAxis) {
    auto red = MakeMaterial(Color(1, 0, 0));
    engine::Camera* camera = AddCamera({0, 0, -10});
    auto* holder = engine::World::Get().CreateGameObject("Jelly");
    auto* deformer = holder->AddComponent<engine::StretchDeformer>();
    auto* box = AddMesh("Box", {0, 0, 0}, red.get(), {1, 2, 1});
    box->transform().SetParent(&holder->transform());
    // Just above the box's top (y = 1) and just beside its side (x = 0.5).
    const auto [ax, ay] = ScreenOf(*camera, {0, 1.3f, -0.5f});
    const auto [sx, sy] = ScreenOf(*camera, {0.45f, 0, -0.5f});

    Render();
    EXPECT_EQ(Pixel(ax, ay), kBlack);
    EXPECT_EQ(Pixel(sx, sy), kRed);

    deformer->amount = 1.0f;  // twice as tall, thinner by sqrt(2)
    Render();
    EXPECT_EQ(Pixel(ax, ay), kRed);
    EXPECT_EQ(Pixel(sx, sy), kBlack);

    deformer->set_enabled(false);
    Render();
    EXPECT_EQ(Pixel(ax, ay), kBlack);
}

// A renderable that builds its geometry each frame, the way particles do.
class Strip : public engine::Renderable {
    PARCEL_TYPE(Strip, ::engine::Renderable)
public:
    float x = -1.0f;
    engine::Material* material = nullptr;
    int collected = 0;
    void CollectDraws(engine::DrawList& out) override {
        ++collected;
        mesh_.Clear();
        for (auto [px, py] : {std::pair{x, -1.0f}, {x + 0.5f, -1.0f}, {x + 0.5f, 1.0f}, {x, 1.0f}}) {
            engine::Vertex v;
            v.position = Vector3(px, py, 0);
            v.normal = Vector3(0, 0, -1);
            mesh_.vertices.push_back(v);
        }
        mesh_.indices = {0, 3, 2, 0, 2, 1};  // clockwise seen from the camera
        mesh_.Touch();
        out.Add({&mesh_, material, engine::Matrix4(1.0f), false});
    }

private:
    engine::Mesh mesh_;
};

TEST_F(GlRendererTest, DynamicRenderableIsUploadedAgainWhenItChanges) {
    auto red = MakeMaterial(Color(1, 0, 0));
    engine::Camera* camera = AddCamera({0, 0, -5});
    auto* strip = engine::World::Get().CreateGameObject("Strip")->AddComponent<Strip>();
    strip->material = red.get();
    const auto [lx, ly] = ScreenOf(*camera, {-0.75f, 0, 0});
    const auto [rx, ry] = ScreenOf(*camera, {0.75f, 0, 0});
    Render();
    EXPECT_EQ(Pixel(lx, ly), kRed);
    EXPECT_EQ(Pixel(rx, ry), kBlack);
    strip->x = 0.5f;
    Render();
    EXPECT_EQ(Pixel(lx, ly), kBlack);
    EXPECT_EQ(Pixel(rx, ry), kRed);
    // Disabled or inactive renderables are not asked.
    const int asked = strip->collected;
    strip->set_enabled(false);
    Render();
    EXPECT_EQ(strip->collected, asked);
    EXPECT_EQ(Pixel(rx, ry), kBlack);
}

TEST_F(GlRendererTest, SpriteShowsItsTextureAndFollowsApply) {
    AddCamera({0, 0, -3});
    engine::Texture2D texture(2, 2);
    texture.SetPixels32(std::vector<Color32>(4, Color32(255, 0, 0, 255)));
    texture.Apply();
    auto* sprite = engine::World::Get().CreateGameObject("Sprite")->AddComponent<engine::SpriteRenderer>();
    sprite->set_texture(&texture);
    sprite->size = {2, 2};
    Render();
    EXPECT_EQ(Centre(), kRed);
    texture.SetPixels32(std::vector<Color32>(4, Color32(0, 0, 255, 255)));
    texture.Apply();
    Render();
    EXPECT_EQ(Centre(), Color32(0, 0, 255, 255));
    sprite->color = Color(1, 1, 1, 0.5f);  // half transparent over black
    Render();
    EXPECT_TRUE(Near(Centre(), Color32(0, 0, 128, 255), 1)) << Centre();
    sprite->visible = false;
    Render();
    EXPECT_EQ(Centre(), kBlack);
}

TEST_F(GlRendererTest, TransparentDrawsBlendBackToFront) {
    auto red = MakeMaterial(Color(1, 0, 0, 0.5f));
    red->transparent = true;
    auto blue = MakeMaterial(Color(0, 0, 1, 0.5f));
    blue->transparent = true;
    AddCamera({0, 0, -5});
    // Blue is nearer; created first so that creation order alone would draw it first.
    AddMesh("Quad", {0, 0, 0}, blue.get(), {2, 2, 1});
    AddMesh("Quad", {0, 0, 1}, red.get(), {2, 2, 1});
    Render();
    // Red first, then blue over it: blue weighs more.
    EXPECT_TRUE(Near(Centre(), Color32(64, 0, 128, 255), 2)) << Centre();
}

// Additive draws add their colour (times alpha) to the picture behind them;
// alpha ones cover it. The same in the 3D view and in the overlay.
TEST_F(GlRendererTest, AdditiveMaterialsAddToWhatLiesBehind) {
    struct Case {
        const char* name;
        bool overlay;
        engine::BlendMode blend;
        Color32 expected;
    };
    const Case cases[] = {
        {"3D alpha", false, engine::BlendMode::Alpha, Color32(128, 0, 0, 255)},
        {"3D additive", false, engine::BlendMode::Additive, Color32(230, 102, 102, 255)},
        {"overlay alpha", true, engine::BlendMode::Alpha, Color32(128, 0, 0, 255)},
        {"overlay additive", true, engine::BlendMode::Additive, Color32(230, 102, 102, 255)},
    };
    for (const Case& c : cases) {
        ResetEngine();
        engine::Screen::SetSize(SharedGl().window->drawableWidth(), SharedGl().window->drawableHeight());
        renderer().Install(engine::World::Get());
        auto glow = MakeMaterial(Color(0.5f, 0, 0, 1), c.overlay ? "UI" : "Particle");
        glow->blend = c.blend;
        AddCamera({0, 0, -5})->backgroundColor = Color(0.4f, 0.4f, 0.4f, 1);
        if (c.overlay) {
            engine::OverlayQuad quad;
            quad.rect = {0, 0, static_cast<float>(kTestWidth), static_cast<float>(kTestHeight)};
            quad.color = Color(0.5f, 0, 0, 1);
            quad.material = glow.get();
            engine::Overlay::Draw(quad);
        } else {
            AddMesh("Quad", {0, 0, 0}, glow.get(), {4, 4, 1});
        }
        Render();
        EXPECT_TRUE(Near(Centre(), c.expected, 2)) << c.name << ": " << Centre();
    }
}

}  // namespace
