// Frames per second and draw calls of the render demo at 540 x 960 on
// whatever OpenGL the machine has (Mesa's llvmpipe here: offscreen through
// EGL without a display, or under Xvfb), the same frames planned by the null
// renderer, and batching of many boxes; heap allocations per frame too.

#include <benchmark/benchmark.h>

#include "CountingAllocator.h"
#include "GameInPlay.h"
#include "ProcessCpu.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <new>


#include "Framework/Managers/Quality/QualityManager.h"
#include "engine/assets/SceneManager.h"
#include "engine/loop/FrameLoop.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Gui.h"


namespace {

struct Gl {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::string error;
    ~Gl() {
        engine::FrameLoop::Reset();
        renderer.reset();
        window.reset();
    }
};

// Made on first use and released at the end of main: its teardown resets the
// world, which reaches statics (the tween system among them) that a static of
// its own could outlive.
std::unique_ptr<Gl>& GlSlot() {
    static std::unique_ptr<Gl> gl;
    return gl;
}

Gl& SharedGl() {
    std::unique_ptr<Gl>& gl = GlSlot();
    if (!gl) {
        gl = std::make_unique<Gl>();
        Gl& g = *gl;
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        engine::WindowOptions options;
        options.vsync = false;
        options.hidden = true;
        options.offscreenWithoutDisplay = true;
        g.window = engine::Window::Create(options, g.error);
        if (!g.window) return g;
        engine::GlRendererOptions ro;
        ro.gles = g.window->gles();
        g.renderer = engine::CreateGlRenderer(&engine::Window::GetProcAddress, ro, g.error);
    }
    return *gl;
}

void Report(benchmark::State& state, const engine::Renderer& renderer, long frames, long allocations) {
    const engine::RenderStats& s = renderer.stats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["scene_calls"] = s.sceneDrawCalls;
    state.counters["shadow_calls"] = s.shadowDrawCalls;
    state.counters["draw_items"] = s.drawItems;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}

// The process's resident memory in megabytes (0 where /proc is missing).
double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// finish: wait for each frame's drawing (the frame's full cost); without, the
// frames go out as the game's loop sends them, and the resident memory's growth
// over the run shows whether the driver is left to queue frames up.
void RunScene(benchmark::State& state, engine::Renderer& renderer, engine::Window* window, bool finish = true) {
    engine::FrameLoop::Reset();
    renderer.Install(engine::World::Get());
    engine::SceneManager::LoadSceneNow("RenderDemo");
    for (int i = 0; i < 5; ++i) engine::FrameLoop::Run(1.0f / 60.0f);  // warm up: uploads, shader variants
    long frames = 0;
    const long before = g_allocations.load();
    const double residentBefore = ResidentMegabytes();
    for (auto _ : state) {
        engine::FrameLoop::Run(1.0f / 60.0f);
        if (finish) renderer.Finish();  // count the drawing, not just the queueing
        if (window) window->Swap();
        ++frames;
    }
    Report(state, renderer, frames, g_allocations.load() - before);
    state.counters["rss_growth_mb"] = ResidentMegabytes() - residentBefore;
    engine::FrameLoop::Reset();
}

// The shared context sized into the screen, or the benchmark skipped.
Gl* OpenGlFor(benchmark::State& state) {
    Gl& gl = SharedGl();
    if (!gl.renderer) {
        state.SkipWithError(("no OpenGL context: " + gl.error).c_str());
        return nullptr;
    }
    engine::Screen::SetSize(gl.window->drawableWidth(), gl.window->drawableHeight());
    state.SetLabel(std::to_string(engine::Screen::width()) + "x" + std::to_string(engine::Screen::height()));
    return &gl;
}

// The whole frame of the demo scene with the OpenGL renderer.
void BM_RenderDemo_OpenGL(benchmark::State& state) {
    if (Gl* gl = OpenGlFor(state)) RunScene(state, *gl->renderer, gl->window.get());
}
BENCHMARK(BM_RenderDemo_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frames sent without waiting for each, as the game does.
void BM_RenderDemo_OpenGL_Unpaced(benchmark::State& state) {
    if (Gl* gl = OpenGlFor(state)) RunScene(state, *gl->renderer, gl->window.get(), false);
}
BENCHMARK(BM_RenderDemo_OpenGL_Unpaced)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2000);

// The same frames planned by the headless renderer: the CPU side alone.
void BM_RenderDemo_Null(benchmark::State& state) {
    engine::Screen::SetSize(540, 960);
    auto renderer = engine::CreateNullRenderer({.planDraws = true});
    RunScene(state, *renderer, nullptr);
}
BENCHMARK(BM_RenderDemo_Null)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Many boxes over a few materials: the instanced batches keep the calls down.
void BM_ManyBoxes_OpenGL(benchmark::State& state) {
    Gl* opened = OpenGlFor(state);
    if (!opened) return;
    Gl& gl = *opened;
    engine::FrameLoop::Reset();
    gl.renderer->Install(engine::World::Get());
    std::vector<std::unique_ptr<engine::Material>> materials;
    for (int m = 0; m < 4; ++m) {
        materials.push_back(std::make_unique<engine::Material>());
        materials.back()->color = engine::Color(0.3f + 0.2f * m, 0.5f, 0.9f - 0.2f * m);
    }
    auto* cameraObject = engine::World::Get().CreateGameObject("Camera");
    cameraObject->transform().set_position({0, 12, -20});
    cameraObject->transform().set_eulerAngles({30, 0, 0});
    cameraObject->set_tag("MainCamera");
    cameraObject->AddComponent<engine::Camera>();
    auto* sun = engine::World::Get().CreateGameObject("Sun");
    sun->transform().set_eulerAngles({50, -30, 0});
    sun->AddComponent<engine::Light>();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* go = engine::World::Get().CreateGameObject("Box");
        go->transform().set_position({static_cast<float>(i % 25) - 12.0f, 0.5f, static_cast<float>(i / 25) * 1.5f});
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->size = {0.8f, 0.8f, 0.8f};
        r->material = materials[static_cast<std::size_t>(i) % materials.size()].get();
    }
    for (int i = 0; i < 3; ++i) engine::FrameLoop::Run(1.0f / 60.0f);
    long frames = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        engine::FrameLoop::Run(1.0f / 60.0f);
        gl.renderer->Finish();
        gl.window->Swap();
        ++frames;
    }
    Report(state, *gl.renderer, frames, g_allocations.load() - before);
    engine::FrameLoop::Reset();
}
BENCHMARK(BM_ManyBoxes_OpenGL)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// A level of the game in play, drawn: the main scene with the bot aiming and
// firing, from the moment the truck drives; every frame drawn and shown.
// Level 1, or the longest and busiest level.
void LevelInPlay(benchmark::State& state, bool longest) {
    Gl* opened = OpenGlFor(state);
    if (!opened) return;
    Gl& gl = *opened;
    GameInPlay game(*gl.renderer, *gl.window);
    const auto quality = static_cast<GameInPlay::GameQuality>(state.range(0));
    std::string error;
    if (!game.Start(longest, quality, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (longest) state.counters["level"] = game.level();
    state.SetLabel(std::string(Framework::Managers::Quality::GameQualityName(quality)) + " " +
                   std::to_string(engine::Screen::width()) + "x" + std::to_string(engine::Screen::height()));
    long frames = 0;
    const long before = g_allocations.load();
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        game.Frame();
        ++frames;
    }
    Report(state, *gl.renderer, frames, g_allocations.load() - before);
    state.counters["process_cpu_ms"] = frames ? (ProcessCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(frames) : 0.0;
    state.counters["shots"] = game.shots();
}
// Best, and Low: the preset a slow machine gets.
void BM_LevelInPlay_OpenGL(benchmark::State& state) { LevelInPlay(state, false); }
BENCHMARK(BM_LevelInPlay_OpenGL)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(900);
void BM_LongestLevelInPlay_OpenGL(benchmark::State& state) { LevelInPlay(state, true); }
BENCHMARK(BM_LongestLevelInPlay_OpenGL)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(900);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GlSlot().reset();
    return 0;
}
