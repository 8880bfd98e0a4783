// Tearing down a scene: the destruction of every root object when the scene
// changes (DestroySceneObjects) and when the world shuts down. Each root
// carries one component with a destruction moment and one child, the shape
// of a level's props. Goal: time linear in the number of objects.

#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"

namespace {

class Prop : public engine::Component {
    PARCEL_TYPE(Prop, ::engine::Component)
public:
    static inline int destroyed = 0;

protected:
    void OnDestroy() override { ++destroyed; }
};

void BuildScene(int roots) {
    engine::FrameLoop::Reset();
    engine::World& world = engine::World::Get();
    for (int i = 0; i < roots; ++i) {
        engine::GameObject* root = world.CreateGameObject("Prop");
        root->AddComponent<Prop>();
        world.CreateGameObject("Part", &root->transform());
    }
}

void BM_DestroySceneObjects(benchmark::State& state) {
    const int roots = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        BuildScene(roots);
        Prop::destroyed = 0;
        engine::World& world = engine::World::Get();
        state.ResumeTiming();
        world.DestroySceneObjects(world.activeSceneHandle());
        state.PauseTiming();
        if (Prop::destroyed != roots || world.objectCount() != 0) state.SkipWithError("scene not torn down");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * roots);
}
BENCHMARK(BM_DestroySceneObjects)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorldShutdown(benchmark::State& state) {
    const int roots = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        BuildScene(roots);
        Prop::destroyed = 0;
        state.ResumeTiming();
        engine::FrameLoop::Reset();
        state.PauseTiming();
        if (Prop::destroyed != roots) state.SkipWithError("world not torn down");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * roots);
}
BENCHMARK(BM_WorldShutdown)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
