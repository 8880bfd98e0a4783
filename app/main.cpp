// parcel: runs a scene in the frame loop, in a window or headless.

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "Options.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

int Run(const Options& options) {
    engine::Log::SetVerbose(options.verbose);
    engine::Application::set_persistentDataPath(options.dataDir);
    engine::PlayerPrefs::Open(options.dataDir);

    if (!options.headless)
        engine::Log::Info("[Parcel] No window backend in this build yet; running headless.");

    try {
        engine::SceneManager::LoadSceneNow(options.scene);
    } catch (const engine::reflect::ReadError& e) {
        engine::Log::Error(std::string("[Parcel] ") + e.what());
        return 1;
    }

    engine::World& world = engine::World::Get();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long frame = 0;
    try {
        while (!g_stop && (!options.frames || frame < *options.frames)) {
            float dt;
            if (options.fixedDt) {
                dt = *options.fixedDt;
            } else {
                const int rate = engine::Time::targetFrameRate();
                if (rate > 0) std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / rate));
                const auto now = Clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
            }
            world.RunFrame(dt);
            ++frame;
        }
    } catch (const engine::reflect::ReadError& e) {
        // A scene loaded during play was broken: stop rather than run half of it.
        engine::Log::Error(std::string("[Parcel] ") + e.what());
        world.SendApplicationQuit();
        return 1;
    }
    world.SendApplicationQuit();
    engine::World::Reset();
    engine::PlayerPrefs::Close();
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<Options> options = ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "parcel: %s\nTry 'parcel --help'.\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    return Run(*options);
}
