// Reading a scene file: the parse of the text, the building of its objects
// and the whole load into the world. Every object has a placed transform;
// the scene is either flat (every object a root) or written the way a
// level's props are (roots of ten objects: a root and nine children), one
// root in ten tagged. Arguments: objects, objects per root. Goal: time
// linear in the number of objects, under 1 s for 100,000.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/loop/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"

namespace {

namespace fs = std::filesystem;

std::string Object(const std::string& name, int x, int y, const std::string& rest) {
    return "{\"name\":\"" + name + "\",\"transform\":{\"position\":[" + std::to_string(x) + "," + std::to_string(y) +
           ",0],\"rotation\":[0," + std::to_string((x * 7 + y) % 360) + ",0]}" + rest + "}";
}

// The scene of a benchmark's arguments, written under a temporary asset
// root for as long as the benchmark runs.
class SceneFile {
public:
    explicit SceneFile(const benchmark::State& state) {
        const int objects = static_cast<int>(state.range(0));
        const int perRoot = static_cast<int>(state.range(1));
        root_ = fs::temp_directory_path() / "parcel-bench-scene";
        fs::create_directories(root_ / "Scenes");
        name_ = "Props" + std::to_string(objects) + "x" + std::to_string(perRoot);
        std::string text = "{\"objects\":[";
        for (int r = 0; r < objects / perRoot; ++r) {
            std::string children;
            if (perRoot > 1) {
                children = ",\"children\":[";
                for (int c = 0; c < perRoot - 1; ++c) children += (c ? "," : "") + Object("Part" + std::to_string(c), 0, c, "");
                children += "]";
            }
            const std::string tag = r % 10 == 0 ? ",\"tag\":\"Obstacle\"" : "";
            text += (r ? "," : "") + Object("Prop" + std::to_string(r), r % 100, r / 100, tag + children);
        }
        text += "]}";
        std::ofstream(root_ / "Scenes" / (name_ + ".json"), std::ios::binary) << text;
        engine::Assets::SetRoot(root_.string());
    }
    ~SceneFile() { fs::remove_all(root_); }
    SceneFile(const SceneFile&) = delete;
    SceneFile& operator=(const SceneFile&) = delete;

    const std::string& name() const { return name_; }
    std::string path() const { return engine::Assets::ScenePath(name_); }

private:
    fs::path root_;
    std::string name_;
};

void BM_ParseSceneFile(benchmark::State& state) {
    const SceneFile scene(state);
    for (auto _ : state) benchmark::DoNotOptimize(engine::Assets::ReadJsonFile(scene.path()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BuildSceneObjects(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const SceneFile scene(state);
    const engine::reflect::Json json = engine::Assets::ReadJsonFile(scene.path());
    for (auto _ : state) {
        auto built = engine::Assets::BuildScene(scene.path(), json);
        if (static_cast<int>(built.size()) != objects) state.SkipWithError("wrong number of objects");
        state.PauseTiming();
        built.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * objects);
}

// File to running world: read, parse, build, adopt and activate.
void BM_LoadScene(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const SceneFile scene(state);
    for (auto _ : state) {
        engine::SceneManager::LoadSceneNow(scene.name());
        state.PauseTiming();
        if (engine::World::Get().objectCount() != static_cast<std::size_t>(objects))
            state.SkipWithError("wrong number of objects");
        engine::FrameLoop::Reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * objects);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (const int perRoot : {1, 10})
        for (const int objects : {100000, 200000}) b->Args({objects, perRoot});
    b->ArgNames({"objects", "perRoot"})->Unit(benchmark::kMillisecond)->Iterations(3);
}
BENCHMARK(BM_ParseSceneFile)->Apply(Sizes);
BENCHMARK(BM_BuildSceneObjects)->Apply(Sizes);
BENCHMARK(BM_LoadScene)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
