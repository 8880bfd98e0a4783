// The cost of a UI frame: a canvas with 50 text labels on images, laid out,
// raycast by the event system and queued as overlay quads, with the null
// renderer draining the queue. Steady labels re-render no text.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Overlay.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace {

engine::GameObject* UiObject(const std::string& name, engine::Transform* parent) {
    engine::GameObject* go = engine::World::Get().CreateGameObject(name, parent);
    go->AddComponent<engine::RectTransform>();
    return go;
}

// Sets up the whole UI scene in its constructor and takes it down in its destructor, so a
// benchmark only has to keep one alive around its loop. The labels are borrowed pointers; the
// objects belong to the world.
struct LabelsScene {
    std::unique_ptr<engine::Renderer> renderer = engine::CreateNullRenderer({.planDraws = true});
    std::vector<engine::TextLabel*> labels;

    explicit LabelsScene(int count) {
        engine::FrameLoop::Reset();
        engine::Screen::SetSize(540, 960);
        renderer->Install(engine::World::Get());
        engine::GameObject* canvas = UiObject("Canvas", nullptr);
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        for (int i = 0; i < count; ++i) {
            engine::GameObject* row = UiObject("Row", &canvas->transform());
            auto* rect = row->GetComponent<engine::RectTransform>();
            rect->anchorMin = rect->anchorMax = {0.5f, 1.0f};
            // Rows are 36 units apart and 34 high, which leaves a gap of 2. Row 0 sits at -20 and
            // row 49 at -20 - 36 * 49 = -1784.
            rect->set_anchoredPosition({0.0f, -20.0f - 36.0f * i});
            rect->set_sizeDelta({1000.0f, 34.0f});
            row->AddComponent<engine::Image>()->color = engine::Color(0.1f, 0.1f, 0.2f, 0.5f);
            engine::GameObject* text = UiObject("Label", &row->transform());
            auto* textRect = text->GetComponent<engine::RectTransform>();
            textRect->anchorMin = {0, 0};
            textRect->anchorMax = {1, 1};
            textRect->set_sizeDelta({0, 0});
            auto* label = text->AddComponent<engine::TextLabel>();
            label->fontSize = 28;
            // The index makes every label's text different, and each text mixes Latin, Cyrillic
            // and Japanese characters.
            label->set_text("Label number " + std::to_string(i) + " — Доставка — 配達");
            labels.push_back(label);
        }
        // These frames run before any timed loop, which keeps the work of the first frames out of
        // the steady measurement.
        for (int i = 0; i < 3; ++i) engine::FrameLoop::Run(1.0f / 60.0f);
    }
    // The destructor body runs before the members are destroyed, so the renderer object still
    // exists while the world is reset and the renderer is uninstalled from it.
    ~LabelsScene() {
        engine::FrameLoop::Reset();
        engine::Renderer::Uninstall(engine::World::Get());
    }
};

void BM_UiFrame50LabelsSteady(benchmark::State& state) {
    LabelsScene scene(50);
    for (auto _ : state) engine::FrameLoop::Run(1.0f / 60.0f);
    // Read while the scene is alive, since its destructor uninstalls the renderer. The figure
    // comes from the renderer's stats as they stand after the loop.
    state.counters["draw_calls"] = engine::Renderer::current()->stats().overlayDrawCalls;
}
BENCHMARK(BM_UiFrame50LabelsSteady)->Unit(benchmark::kMicrosecond);

// Every label changes its text each frame: the worst case, shaping and
// rasterising 50 texts per frame.
void BM_UiFrame50LabelsChanging(benchmark::State& state) {
    LabelsScene scene(50);
    int n = 0;
    for (auto _ : state) {
        // All labels get the same text within a frame, but n grows after each frame, so the text
        // always differs from the one a label already holds. The first, "Score 0", also differs
        // from the constructor's texts.
        for (engine::TextLabel* label : scene.labels) label->set_text("Score " + std::to_string(n));
        ++n;
        engine::FrameLoop::Run(1.0f / 60.0f);
    }
}
BENCHMARK(BM_UiFrame50LabelsChanging)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
