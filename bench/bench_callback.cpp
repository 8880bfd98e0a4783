// Cost of calling a callback bound to a member: of a plain class, and of a
// component, which first checks that its object is still alive; and of a
// hook raised with ten component subscribers.

#include <benchmark/benchmark.h>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"

namespace {

struct Plain {
    int hits = 0;
    void Hit() { ++hits; }
};

class Tracked : public engine::Component {
    PARCEL_TYPE(Tracked, ::engine::Component)
public:
    int hits = 0;
    void Hit() { ++hits; }
};

Tracked& NewTracked() { return *engine::World::Get().CreateGameObject("tracked")->AddComponent<Tracked>(); }

void BM_CallPlainMember(benchmark::State& state) {
    Plain plain;
    const engine::Action call(&plain, &Plain::Hit);
    for (auto _ : state) call();
    benchmark::DoNotOptimize(plain.hits);
}
BENCHMARK(BM_CallPlainMember);

void BM_CallComponentMember(benchmark::State& state) {
    engine::FrameLoop::Reset();
    Tracked& tracked = NewTracked();
    const engine::Action call(&tracked, &Tracked::Hit);
    for (auto _ : state) call();
    benchmark::DoNotOptimize(tracked.hits);
    engine::FrameLoop::Reset();
}
BENCHMARK(BM_CallComponentMember);

void BM_HookOfTenComponents(benchmark::State& state) {
    engine::FrameLoop::Reset();
    engine::Event<> hook;
    for (int i = 0; i < 10; ++i) {
        Tracked& tracked = NewTracked();
        hook += engine::Action(&tracked, &Tracked::Hit);
    }
    for (auto _ : state) hook.Invoke();
    engine::FrameLoop::Reset();
}
BENCHMARK(BM_HookOfTenComponents);

}  // namespace

BENCHMARK_MAIN();
