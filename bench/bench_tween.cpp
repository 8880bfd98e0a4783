// Per-tween update cost of N active looping float tweens: our tweening
// library against tweeny, with the same eases, durations and frame step.
//
// Each benchmark iteration is one frame (16 ms) over all N tweens; the
// "per_tween" counter is the time of one tween's update in that frame.

#include <cstdint>  // tweeny needs it first with GCC 12

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"
#include "engine/tween/Tweens.h"

namespace {

using engine::tween::Ease;
using engine::tween::LoopType;
using engine::tween::Tweens;

// The frame step is kept as whole milliseconds, since tweeny steps by an integer millisecond
// count, and derived in seconds for Tweens::Update, so both libraries advance by the same 0.016 s.
constexpr int kFrameMs = 16;
constexpr float kFrame = kFrameMs / 1000.0f;

// Every ease of the library, each with tweeny's curve of the same formula.
const Ease kEases[] = {Ease::Linear,  Ease::InSine,    Ease::OutSine, Ease::InOutSine, Ease::InQuad,
                       Ease::OutQuad, Ease::InOutQuad, Ease::OutBack, Ease::OutElastic};
// Shares its index with kEases and with the cases of MakeTweeny; a new ease has to go into all
// three at the same place, or a label names the wrong curve.
const char* const kEaseNames[] = {"Linear", "InSine",    "OutSine", "InOutSine", "InQuad",
                                  "OutQuad", "InOutQuad", "OutBack", "OutElastic"};
constexpr int kEaseCount = sizeof(kEases) / sizeof(kEases[0]);

// Staggered cycle lengths, so that cycles end in different frames.
int DurationMs(int i) { return 500 + (i % 100) * 10; }

void Label(benchmark::State& state) {
    state.SetLabel(kEaseNames[state.range(1)]);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The rate is tweens times iterations over elapsed time, and kInvert turns it into time per
    // tween: 1000 tweens in a 50 us frame show as 50 ns.
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
}

void OursFloat(benchmark::State& state, bool withOwner) {
    const int n = static_cast<int>(state.range(0));
    const Ease ease = kEases[state.range(1)];
    engine::FrameLoop::Reset();
    Tweens::SetCapacity(n, 16);
    engine::Ref<engine::Object> owner;
    if (withOwner) owner = engine::World::Get().CreateGameObject("owner");
    // Sized once and not resized afterwards, because each tween's getter and setter keep a raw
    // pointer to their element.
    std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        // Tween 0 lasts 0.5 s, tween 99 lasts 1.49 s and tween 100 is back at 0.5 s, so the ends
        // spread over many frames.
        Tweens::To(owner, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, DurationMs(i) / 1000.0f)
            .SetEase(ease)
            .SetLoops(-1, LoopType::Restart);
    }
    Tweens::Update(kFrame, kFrame);  // every tween starts
    for (auto _ : state) {
        Tweens::Update(kFrame, kFrame);
        // Together these make the compiler treat the written values as observed, so it cannot drop
        // the updates.
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    Label(state);
    engine::FrameLoop::Reset();
}

void BM_Ours(benchmark::State& state) { OursFloat(state, false); }
void BM_OursWithOwner(benchmark::State& state) { OursFloat(state, true); }

// The case numbers are positions in kEases, with OutElastic, the last one, as the default. The
// longest duration, 1490 ms, fits the 16-bit cast.
tweeny::tween<float> MakeTweeny(int i, int ease) {
    auto t = tweeny::from(0.0f).to(1.0f).during(static_cast<std::uint16_t>(DurationMs(i)));
    switch (ease) {
        case 0: t.via(tweeny::easing::linear); break;
        case 1: t.via(tweeny::easing::sinusoidalIn); break;
        case 2: t.via(tweeny::easing::sinusoidalOut); break;
        case 3: t.via(tweeny::easing::sinusoidalInOut); break;
        case 4: t.via(tweeny::easing::quadraticIn); break;
        case 5: t.via(tweeny::easing::quadraticOut); break;
        case 6: t.via(tweeny::easing::quadraticInOut); break;
        case 7: t.via(tweeny::easing::backOut); break;
        default: t.via(tweeny::easing::elasticOut); break;
    }
    return t;
}

void BM_Tweeny(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int ease = static_cast<int>(state.range(1));
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) tweens.push_back(MakeTweeny(i, ease));
    std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
    for (auto _ : state) {
        for (std::size_t i = 0; i < tweens.size(); ++i) {
            tweeny::tween<float>& t = tweens[i];
            // The integer overload of step counts milliseconds; a float argument would be taken as
            // a fraction of the whole tween.
            values[i] = t.step(kFrameMs);
            // A 500 ms tween reaches its end in frame 32, at 512 ms, and starts again from zero;
            // values[i] keeps the end value for that frame.
            if (t.progress() >= 1.0f) t.seek(0.0f, true);  // loop: restart
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    Label(state);
}

// Two sizes times nine eases give 18 runs of each benchmark.
void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {1000, 64000})
        for (int e = 0; e < kEaseCount; ++e) b->Args({n, e});
    b->ArgNames({"N", "ease"});
}

BENCHMARK(BM_Ours)->Apply(Sizes);
BENCHMARK(BM_OursWithOwner)->Apply(Sizes);
BENCHMARK(BM_Tweeny)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
