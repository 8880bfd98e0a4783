// The whole game as the headless executable runs it under --autoplay: the
// main scene, the null renderer, silent audio, a fixed frame time and seed,
// the bot feeding the pointer. Measures the CPU time of a frame over a whole
// level and the heap allocations of a frame in steady play.

#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "AutoPlayer.h"
#include "InputSession.h"
#include "LevelStart.h"
#include "LongestLevel.h"
#include "Scripts/GameController.h"
#include "Utils/DelayedCaller.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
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

// The main scene with the bot, in a temporary data directory.
struct BotGame {
    std::filesystem::path dir;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<AutoPlayer> bot;

    BotGame() {
        dir = std::filesystem::temp_directory_path() / ("parcel-bench-game-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::World::Reset();
        DelayedCaller::Reset();
        engine::Application::set_persistentDataPath(dir.string());
        engine::PlayerPrefs::OpenInMemory();
        engine::PlayerPrefs::DeleteAll();
        engine::Audio::Open(engine::Audio::Mode::Silent);
        engine::Screen::SetSize(540, 960);
        engine::Random::InitState(static_cast<int>(InputSession::kFixedDtSeed));
        renderer = engine::CreateNullRenderer();
        renderer->Install(engine::World::Get());
        bot = std::make_unique<AutoPlayer>();
        engine::World::Get().hooks().input = [this] { bot->Step(); };
        engine::SceneManager::Reset();
        engine::SceneManager::LoadSceneNow("Main");
    }
    ~BotGame() {
        engine::World::Reset();
        DelayedCaller::Reset();
        engine::Audio::Close();
        renderer.reset();
        std::filesystem::remove_all(dir);
    }

    static State state() { return GameController::Instance()->state; }

    // Home at the given level, as --level takes a run there.
    void GoTo(int level) {
        RunUntil([] { return state() == State::Home && GameController::Instance()->currentLevel; }, 1000);
        LevelStart start(level);
        std::string error;
        if (!start.Step(error)) throw std::runtime_error(error);
        RunUntil([] { return false; }, 2);
    }

    void Frame() { engine::World::Get().RunFrame(kDt); }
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

// One iteration: a level from the launch (level 1) or from home (a later
// level) to the clear, bot playing. The scene load is outside the timing.
void PlayLevel(benchmark::State& state, bool longest) {
    long frames = 0, levels = 0;
    double cpu = 0;
    int score = 0, level = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<BotGame>();
        if (longest) {
            level = LongestLevel();
            game->GoTo(level);
        }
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
        levels += BotGame::state() == State::Cleared;
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["frames_per_level"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["cpu_us_per_frame"] = cpu * 1e6 / static_cast<double>(std::max(1L, frames));
    state.counters["levels_cleared"] = static_cast<double>(levels);
    state.counters["score"] = score;
    state.counters["level"] = level;
}
void BM_LevelOnePlayedByBot(benchmark::State& state) { PlayLevel(state, false); }
BENCHMARK(BM_LevelOnePlayedByBot)->Unit(benchmark::kMillisecond)->Iterations(5);
void BM_LongestLevelPlayedByBot(benchmark::State& state) { PlayLevel(state, true); }
BENCHMARK(BM_LongestLevelPlayedByBot)->Unit(benchmark::kMillisecond)->Iterations(3);

// One iteration: one frame of a level in play, after the first two seconds
// of driving; shots, catches and effects included.
void SteadyPlayFrame(benchmark::State& state, bool longest) {
    BotGame game;
    if (longest) game.GoTo(LongestLevel());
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
    state.counters["level"] = GameController::Instance()->playerData()->level;
}
// 800 frames: 16 s of level 1's about 25 s of play, three receivers.
void BM_SteadyPlayFrame(benchmark::State& state) { SteadyPlayFrame(state, false); }
BENCHMARK(BM_SteadyPlayFrame)->Unit(benchmark::kMicrosecond)->Iterations(800);
// 2500 frames: 50 s of the longest level's about 60 s of play.
void BM_LongestLevelSteadyFrame(benchmark::State& state) { SteadyPlayFrame(state, true); }
BENCHMARK(BM_LongestLevelSteadyFrame)->Unit(benchmark::kMicrosecond)->Iterations(2500);

}  // namespace

BENCHMARK_MAIN();
