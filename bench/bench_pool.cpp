// Handing out pooled copies: PutObject (place, play, activate) and GetObject
// by name, and a use cycle as a game makes it: put a copy out, then switch
// it off when done with it (the pool takes nothing back; the rotation hands
// the copy out again later). Every copy is made up front, so once the
// rotation has gone round once nothing should allocate.
//
// Counters: allocs_per_op, heap allocations per handed-out copy (after one
// warm-up rotation).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "CountingAllocator.h"
#include "Framework/Managers/Pool/PoolBase.h"
#include "Framework/Managers/Pool/PoolManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"

namespace {

using Framework::Managers::Pool::PoolBase;
using Framework::Managers::Pool::PoolManager;

struct PoolScene {
    std::unique_ptr<engine::GameObject> poolTemplate;
    std::unique_ptr<engine::GameObject> child;  // detached objects are owned here, not by their parent
    PoolManager* manager = nullptr;
};

// A template of the shape of a prop: the pooled root and one child.
PoolScene Build(int copies) {
    engine::FrameLoop::Reset();
    PoolScene scene;
    scene.poolTemplate = engine::World::CreateDetached("Crate");
    scene.child = engine::World::CreateDetached("Box");
    scene.child->transform().SetParent(&scene.poolTemplate->transform());
    scene.poolTemplate->AddComponent<PoolBase>()->instanceAmount = copies;
    engine::World::MarkTemplate(*scene.poolTemplate);
    engine::GameObject* go = engine::World::Get().CreateGameObject("PoolManager");
    go->SetActive(false);
    scene.manager = go->AddComponent<PoolManager>();
    scene.manager->poolObjects.emplace_back(scene.poolTemplate->GetComponent<PoolBase>());
    go->SetActive(true);
    return scene;
}

void Report(benchmark::State& state, long allocations) {
    state.counters["allocs_per_op"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}

template <class Step>
void Run(benchmark::State& state, Step step) {
    const int copies = static_cast<int>(state.range(0));
    PoolScene scene = Build(copies);
    for (int i = 0; i < copies; ++i) step(*scene.manager, i);  // one rotation to warm up
    long i = 0;
    const long before = g_allocations.load();
    for (auto _ : state) step(*scene.manager, i++);
    Report(state, g_allocations.load() - before);
    engine::FrameLoop::Reset();
}

void BM_PoolGetObject(benchmark::State& state) {
    Run(state, [](PoolManager& pool, long) { benchmark::DoNotOptimize(pool.GetObject("Crate")); });
}

void BM_PoolPutObject(benchmark::State& state) {
    Run(state, [](PoolManager& pool, long i) {
        const float x = static_cast<float>(i % 64);
        benchmark::DoNotOptimize(pool.PutObject("Crate", engine::Vector3(x, 0, 1), engine::Vector3(0, x, 0)));
    });
}

void BM_PoolPutThenSwitchOff(benchmark::State& state) {
    Run(state, [](PoolManager& pool, long i) {
        const float x = static_cast<float>(i % 64);
        PoolBase* copy = pool.PutObject("Crate", engine::Vector3(x, 0, 1));
        copy->gameObject().SetActive(false);
    });
}

BENCHMARK(BM_PoolGetObject)->Arg(10)->Arg(100);
BENCHMARK(BM_PoolPutObject)->Arg(10)->Arg(100);
BENCHMARK(BM_PoolPutThenSwitchOff)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
