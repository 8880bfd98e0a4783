// Steady-state frame cost and heap allocations: 1,000 looping tweens, 100
// routines waiting a frame or a few seconds, and looping delayed calls
// firing. Goal: no heap allocation per frame once play has settled.

#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "Utils/DelayedCaller.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/Tweens.h"


namespace {

class Busy : public engine::Component {
    PARCEL_TYPE(Busy, ::engine::Component)
public:
    float value = 0.0f;
    int fired = 0;
    void Fire() { ++fired; }
};

engine::Routine EveryFrame(int* counter) {
    for (;;) {
        ++*counter;
        co_yield engine::Wait::NextFrame();
    }
}

// Resumes every 0.25 s of game time, whatever the name says: at 1/60 s a frame, about once in 15
// frames.
engine::Routine EverySecond(int* counter) {
    for (;;) {
        ++*counter;
        co_yield engine::Wait::Seconds(0.25f);
    }
}

// The routines keep the address of resumes, and each tween's lambdas keep a raw Busy pointer, so
// the scene must stay where it was built while frames run. The destructor resets the loop before
// the members go.
struct SteadyScene {
    std::vector<Busy*> tweened;
    int resumes = 0;
    Busy* owner = nullptr;

    SteadyScene() {
        engine::FrameLoop::Reset();
        engine::tween::Tweens::SetCapacity(1020, 1000);  // the tweens and the delayed calls
        engine::GameObject* root = engine::World::Get().CreateGameObject("Root");
        owner = root->AddComponent<Busy>();
        for (int i = 0; i < 1000; ++i) {
            Busy* b = engine::World::Get().CreateGameObject("Tweened")->AddComponent<Busy>();
            // Durations run from 0.5 s to 1.499 s in steps of a millisecond, so the tweens turn
            // round on different frames instead of all at once. With -1 loops none of them ends
            // during the measurement.
            engine::tween::Tweens::To(engine::Ref<engine::Object>(b), [b] { return b->value; },
                                      [b](float v) { b->value = v; }, 1.0f, 0.5f + 0.001f * i)
                .SetLoops(-1, engine::tween::LoopType::Yoyo)
                .SetEase(engine::tween::Ease::InOutSine);
            tweened.push_back(b);
        }
        // Odd i waits a frame, even i a quarter second: 50 routines of each kind, sharing one
        // counter.
        for (int i = 0; i < 100; ++i) engine::StartRoutine(*owner, i % 2 ? EveryFrame(&resumes) : EverySecond(&resumes));
        for (int i = 0; i < 20; ++i) DelayedCaller::DelayedCall(0.1f, engine::Action(owner, &Busy::Fire), true);
        // 120 frames are 2 s of game time: longer than the longest tween's pass (1.499 s), several
        // quarter-second waits and many 0.1 s calls, so what these allocate the first time round
        // falls before the count starts.
        for (int i = 0; i < 120; ++i) engine::FrameLoop::Run(1.0f / 60.0f);  // settle
    }
    ~SteadyScene() {
        engine::FrameLoop::Reset();
    }
};

void BM_SteadyFrame(benchmark::State& state) {
    SteadyScene scene;
    long frames = 0;
    // Read after the scene is built and settled, so the difference taken below covers the timed
    // loop alone.
    const long before = g_allocations.load();
    for (auto _ : state) {
        engine::FrameLoop::Run(1.0f / 60.0f);
        ++frames;
    }
    const long allocations = g_allocations.load() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["allocs_before"] = static_cast<double>(before);  // shows the counter counts
    // This and the resumes below are totals that include the 120 settling frames, not rates per
    // frame.
    state.counters["delayed_fired"] = scene.owner->fired;
    state.counters["routine_resumes"] = scene.resumes;
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

// The cost of resuming one routine: a coroutine that yields every step,
// advanced directly.
void BM_RoutineResume(benchmark::State& state) {
    int counter = 0;
    engine::Routine routine = EveryFrame(&counter);
    // No scheduler runs here, so nothing acts on the wait the routine yields and each call goes
    // straight to the next step.
    for (auto _ : state) benchmark::DoNotOptimize(routine.MoveNext());
}
BENCHMARK(BM_RoutineResume);

// Resuming 100 routines through the scheduler, one frame each.
void BM_SchedulerFrame100Routines(benchmark::State& state) {
    engine::FrameLoop::Reset();
    Busy* owner = engine::World::Get().CreateGameObject("Owner")->AddComponent<Busy>();
    int resumes = 0;
    for (int i = 0; i < 100; ++i) engine::StartRoutine(*owner, EveryFrame(&resumes));
    for (auto _ : state) engine::FrameLoop::Run(1.0f / 60.0f);
    // kAvgIterations divides the total by the iterations, so about 100 means that each routine
    // resumed once a frame.
    state.counters["resumes_per_frame"] = benchmark::Counter(resumes, benchmark::Counter::kAvgIterations);
    // The routines point at the local counter, so the reset comes before it goes out of scope.
    engine::FrameLoop::Reset();
}
BENCHMARK(BM_SchedulerFrame100Routines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
