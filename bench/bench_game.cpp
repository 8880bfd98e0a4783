// The whole game as the headless executable runs it under --autoplay: the
// main scene, the null renderer, silent audio, a fixed frame time and seed,
// the bot feeding the pointer. Measures the CPU time of a frame over a whole
// level (the first and the last), how that time grows with the number of
// scene objects, the heap allocations of a frame in steady play, and how much
// longer than a steady frame the frames around a level's end take when the
// player store is a file on the disk.

#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

#include "AutoPlayer.h"
#include "InputSession.h"
#include "LongestLevel.h"
#include "Scripts/GameController.h"
#include "Utils/DelayedCaller.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Renderer.h"

namespace {

constexpr float kDt = 0.02f;
using State = GameController::State;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The main scene with the bot, in a temporary data directory, starting at
// the given level (0: the longest, see LongestLevel.h). The player store is
// in memory unless storeOnDisk asks for the file in that directory.
struct BotGame {
    std::filesystem::path dir;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<AutoPlayer> bot;

    explicit BotGame(int level = 1, bool storeOnDisk = false) {
        dir = std::filesystem::temp_directory_path() / ("parcel-bench-game-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::FrameLoop::Reset();
        engine::Application::set_persistentDataPath(dir.string());
        if (storeOnDisk) engine::PlayerPrefs::Open(dir.string());  // else the new world's store in memory
        engine::Audio::Open(engine::Audio::Mode::Silent);
        engine::Screen::SetSize(540, 960);
        engine::Random::InitState(static_cast<int>(InputSession::kFixedDtSeed));
        renderer = engine::CreateNullRenderer();
        renderer->Install(engine::World::Get());
        bot = std::make_unique<AutoPlayer>();
        engine::World::Get().hooks().input = [this] { bot->Step(); };
        engine::SceneManager::LoadSceneNow("Main");
        if (level == 0) level = LongestLevel();
        if (level == 1) return;
        // The launch always opens level 1: from the home screen, go to the
        // wanted level as the continue button would.
        RunUntil([] { return state() == State::Home; }, 1000);
        GameController::Instance()->playerData()->level = level;
        GameController::Events::DoReset.Invoke();
        GameController::Events::DoStartHome.Invoke();
    }
    ~BotGame() {
        engine::FrameLoop::Reset();
        renderer.reset();
        std::filesystem::remove_all(dir);
    }

    static State state() { return GameController::Instance()->state; }
    void Frame() { engine::FrameLoop::Run(kDt); }
    // Frames until the condition holds (at most limit); the number run.
    template <class Done>
    long RunUntil(Done done, long limit) {
        long n = 0;
        while (n < limit && !done()) {
            Frame();
            ++n;
        }
        return n;
    }
};

// One iteration: a level from the launch to the clear, bot playing. The
// scene load is outside the timing.
void BM_LevelPlayedByBot(benchmark::State& state) {
    long frames = 0, levels = 0;
    double cpu = 0;
    int score = 0, level = 1;
    double objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<BotGame>(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        const double start = CpuSeconds();
        bool playing = false;
        frames += game->RunUntil(
            [&] {
                playing = playing || BotGame::state() == State::Playing;
                return playing && BotGame::state() == State::Cleared;
            },
            5000);
        cpu += CpuSeconds() - start;
        score = GameController::Instance()->score;
        level = GameController::Instance()->playerData()->level;
        objects = static_cast<double>(engine::World::Get().objectCount());
        levels += BotGame::state() == State::Cleared;
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["frames_per_level"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["cpu_us_per_frame"] = cpu * 1e6 / static_cast<double>(std::max(1L, frames));
    state.counters["levels_cleared"] = static_cast<double>(levels);
    state.counters["score"] = score;
    state.counters["objects"] = objects;
    state.counters["level"] = level;
}
// Level 0 is the longest level.
BENCHMARK(BM_LevelPlayedByBot)->ArgName("level")->Arg(1)->Arg(6)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// One iteration: a frame of level 1 in play with extra scenery beside the
// road (trees of four objects, three of them drawn): the given number of
// objects more than the level has. The same frames are first timed without
// the trees (same seed, same bot), so extra_ns_per_object is what each added
// object costs a frame; it should be the same at every size.
void AddTrees(std::size_t extra) {
    const std::size_t wanted = engine::World::Get().objectCount() + extra;
    const engine::GameObject& tree = engine::Assets::Template("Tree");
    for (int i = 0; engine::World::Get().objectCount() < wanted; ++i) {
        engine::GameObject* copy = engine::Instantiate(tree);
        const float side = i % 2 ? 1.0f : -1.0f;
        copy->transform().set_position({static_cast<float>(i / 2 % 60) * 2.5f - 30.0f, 0.0f,
                                        side * (9.0f + static_cast<float>(i / 120) * 2.5f)});
    }
}

constexpr long kTimedFrames = 400;

void BM_PlayFrameByObjectCount(benchmark::State& state) {
    const auto extra = static_cast<std::size_t>(state.range(0));
    double baseFrame = 0;
    {
        BotGame game;
        game.RunUntil([] { return BotGame::state() == State::Playing; }, 1000);
        game.RunUntil([] { return false; }, 100);
        const double start = CpuSeconds();
        game.RunUntil([] { return false; }, kTimedFrames);
        baseFrame = (CpuSeconds() - start) / kTimedFrames;
    }
    BotGame game;
    game.RunUntil([] { return BotGame::state() == State::Playing; }, 1000);
    AddTrees(extra);
    game.RunUntil([] { return false; }, 100);
    const double start = CpuSeconds();
    long frames = 0;
    for (auto _ : state) {
        game.Frame();
        ++frames;
    }
    const double perFrame = (CpuSeconds() - start) / static_cast<double>(std::max(1L, frames));
    const auto objects = static_cast<double>(engine::World::Get().objectCount());
    state.counters["objects"] = objects;
    state.counters["cpu_us_per_frame"] = perFrame * 1e6;
    state.counters["base_cpu_us_per_frame"] = baseFrame * 1e6;
    state.counters["extra_ns_per_object"] = (perFrame - baseFrame) * 1e9 / static_cast<double>(extra);
    state.counters["still_playing"] = BotGame::state() == State::Playing;
}
BENCHMARK(BM_PlayFrameByObjectCount)
    ->ArgName("objects")
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kTimedFrames);

// One iteration: one frame of level 1 in play, after the first two seconds
// of driving; shots, catches and effects included.
void BM_SteadyPlayFrame(benchmark::State& state) {
    BotGame game(static_cast<int>(state.range(0)));
    game.RunUntil([] { return BotGame::state() == State::Playing; }, 1000);
    game.RunUntil([] { return false; }, 100);
    long frames = 0, worst = 0, quiet = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        const long start = g_allocations.load();
        game.Frame();
        const long spent = g_allocations.load() - start;
        worst = std::max(worst, spent);
        quiet += spent == 0;
        ++frames;
    }
    const long allocations = g_allocations.load() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["worst_frame_allocs"] = static_cast<double>(worst);
    state.counters["frames_without_alloc"] = static_cast<double>(quiet) / static_cast<double>(frames);
    state.counters["still_playing"] = BotGame::state() == State::Playing;
    state.counters["shots"] = game.bot->shots();
}
// Level 1: 800 frames, 16 s of its about 21 s of play, three receivers; the
// longest level (0) the same frames, early in its about 60 s.
BENCHMARK(BM_SteadyPlayFrame)->ArgName("level")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(800);

// One iteration: 20,000 frames of the bot playing level after level with the
// player store in a file, as the game keeps it. A level's end (the clear, the
// complete screen, continue, the reset and the home screen, until play
// starts again) is where the game writes its progress, its counters, the
// scores and the record. Wall time, not CPU time: a frame that waits on the
// disk spends that time asleep. steady_ms is the median frame in play,
// level_end_max_ms the longest frame between a clear and the next start,
// over_steady_ms the difference the game must keep small. On a busy machine
// any frame may wait for a core: steady_max_ms, the longest frame in play,
// where nothing is written, shows how long such a wait is.
void BM_LevelEndStall(benchmark::State& state) {
    using WallClock = std::chrono::steady_clock;
    for (auto _ : state) {
        BotGame game(1, true);
        std::vector<double> steady;
        steady.reserve(20000);
        double levelEndMax = 0;
        long levelEnds = 0;
        bool betweenLevels = false;
        for (long frame = 0; frame < 20000; ++frame) {
            const auto start = WallClock::now();
            game.Frame();
            const double ms = std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
            const State now = BotGame::state();
            if (now == State::Cleared && !betweenLevels) {
                betweenLevels = true;
                ++levelEnds;
            } else if (now == State::Playing) {
                betweenLevels = false;
            }
            if (betweenLevels)
                levelEndMax = std::max(levelEndMax, ms);
            else if (now == State::Playing)
                steady.push_back(ms);
        }
        const double steadyMax = steady.empty() ? 0.0 : *std::max_element(steady.begin(), steady.end());
        std::nth_element(steady.begin(), steady.begin() + static_cast<long>(steady.size() / 2), steady.end());
        const double median = steady.empty() ? 0.0 : steady[steady.size() / 2];
        state.counters["steady_ms"] = median;
        state.counters["level_end_max_ms"] = levelEndMax;
        state.counters["over_steady_ms"] = levelEndMax - median;
        state.counters["steady_max_ms"] = steadyMax;
        state.counters["level_ends"] = static_cast<double>(levelEnds);
    }
}
BENCHMARK(BM_LevelEndStall)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
