// parcel: runs a scene in the frame loop, in a window or headless.

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

#include "InputSession.h"
#include "LevelStart.h"
#include "Options.h"
#include "engine/audio/Audio.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Window.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/ui/Gui.h"

namespace {
// One run goes from main, which parses the arguments and prepares the input session, to Run, which
// opens storage, audio and a renderer, loads the scene and steps the frame loop. A signal, a quit
// request, the frame limit, the end of the session and a bad level all meet in one stop test, so
// they leave through the same closing steps, where the player data is saved. Messages go to the
// log once Run has begun, and to stderr before that.
std::atomic<bool> g_stop{false};
// Only sets the flag: a signal can interrupt code at any point, where logging or saving could
// deadlock. The frame loop sees it at its next stop test.
void OnSignal(int) { g_stop = true; }

bool WriteScreenshot(engine::Renderer& renderer, const std::string& path) {
    int width = 0, height = 0;
    std::vector<engine::Color32> pixels;
    if (!renderer.ReadPixels(width, height, pixels)) {
        engine::Log::Error("[Parcel] Could not read the frame for the screenshot.");
        return false;
    }
    const std::vector<std::uint8_t> png = engine::EncodePNG(width, height, pixels);
    // An empty result counts as a failed encoding, and the short circuit then keeps an empty file
    // from being written.
    if (png.empty() || !engine::WriteAllBytes(path, png)) {
        engine::Log::Error("[Parcel] Could not write the screenshot to " + path);
        return false;
    }
    engine::Log::Info("[Parcel] Screenshot written to " + path);
    return true;
}

// Everything that draws goes before the window and its context.
struct Backends {
    // Null in a headless run, so code shared by both kinds of run tests it before use.
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    // Runs on every return from Run, also the early ones where the renderer or window was not made
    // yet; resetting a null pointer does nothing.
    ~Backends() {
        engine::FrameLoop::Reset();
        engine::Audio::Close();  // completes the --audio-out file
        engine::TextureLibrary::Clear();
        engine::Gui::Shutdown();
        renderer.reset();
        window.reset();
    }
};

int Run(const Options& options, InputSession& session) {
    engine::Log::SetVerbose(options.verbose);
    engine::Application::set_persistentDataPath(options.dataDir);
    engine::PlayerPrefs::Open(options.dataDir);

    engine::World& world = engine::World::Get();
    // Declared before anything is opened, so that each early return below still closes what was
    // opened up to then.
    Backends backends;
    // A sound file wins over --headless, so a headless run can still record its audio. Only in
    // this mode does a failed open end the run.
    if (!options.audioOut.empty()) {
        if (!engine::Audio::Open(engine::Audio::Mode::File, options.audioOut)) return 1;  // the reason is logged
    } else if (options.headless) {
        engine::Audio::Open(engine::Audio::Mode::Silent);
    } else {
        engine::Audio::Open(engine::Audio::Mode::Device);  // falls back to a silent mix with one log line
    }
    if (options.headless) {
        backends.renderer = engine::CreateNullRenderer();
        if (!options.screenshot.empty())
            engine::Log::Warning("[Parcel] --screenshot draws nothing with --headless; no picture is written.");
    } else {
        engine::WindowOptions windowOptions;
        windowOptions.fullscreen = options.fullscreen;
        windowOptions.offscreenWithoutDisplay = options.frames.has_value() || !options.screenshot.empty();
        std::string error;
        backends.window = engine::Window::Create(windowOptions, error);
        if (!backends.window) {
            engine::Log::Error("[Window] " + error);
            return 1;
        }
        engine::GlRendererOptions rendererOptions;
        // The renderer follows the kind of context the window really got, so the window has to be
        // created first.
        rendererOptions.gles = backends.window->gles();
        backends.renderer = engine::CreateGlRenderer(&engine::Window::GetProcAddress, rendererOptions, error);
        if (!backends.renderer) {
            engine::Log::Error("[Renderer] " + error);
            return 1;
        }
        backends.window->InstallInputHook(world);
    }
    backends.renderer->Install(world);
    if (std::string error; !session.Install(world, options.headless, error)) {
        engine::Log::Error("[Parcel] " + error);
        return 1;
    }

    // A run on a fixed frame time repeats exactly, scene loads included.
    engine::SceneManager::set_deterministicLoads(options.fixedDt.has_value());
    try {
        engine::SceneManager::LoadSceneNow(options.scene);
    } catch (const engine::reflect::ReadError& e) {
        engine::Log::Error(std::string("[Parcel] ") + e.what());
        return 1;
    }

    // Declared after backends and so destroyed before them.
    std::optional<LevelStart> levelStart;
    if (options.level) levelStart.emplace(*options.level);
    bool badLevel = false;

    using Clock = std::chrono::steady_clock;
    // Taken after the scene has loaded, so the loading time does not end up in the first frame's
    // dt.
    auto last = Clock::now();
    // Counts finished frames: with --frames 3 the loop runs at counts 0, 1 and 2 and stops at 3.
    long frame = 0;
    bool screenshotFailed = false;
    // Asked both before a frame and after it, so the test must not change any state of its own.
    auto stopAsked = [&] {
        return g_stop || engine::Application::quitRequested() || (backends.window && backends.window->quitRequested()) ||
               (options.frames && frame >= *options.frames) || session.Done(frame) || badLevel;
    };
    try {
        while (!stopAsked()) {
            float dt;
            if (options.fixedDt) {
                // The clock is neither read nor waited for here, so the step does not depend on
                // the machine's speed.
                dt = *options.fixedDt;
            } else {
                const int rate = engine::Time::targetFrameRate();
                // The deadline counts from the start of the previous frame. At a rate of 60 it
                // lies 16.7 ms after it, so a frame that took 5 ms sleeps about 11.7 ms, and one
                // that took 20 ms does not sleep.
                if (rate > 0) std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / rate));
                // Read after the sleep, so that dt covers the wait as well as the work.
                const auto now = Clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
            }
            engine::FrameLoop::Run(dt);
            // Raised before the stop test below, which must already count this frame to recognise
            // the last one and take its picture.
            ++frame;
            if (std::string error; levelStart && !levelStart->Step(error)) {
                engine::Log::Error("[Parcel] " + error);
                // Does not return here: the flag ends the loop through the stop test, so the quit
                // step still runs before the exit code 2.
                badLevel = true;
            }
            // The picture is read before the swap, while the back buffer still holds it.
            if (stopAsked() && !options.screenshot.empty() && !options.headless)
                screenshotFailed = !WriteScreenshot(*backends.renderer, options.screenshot);
            if (backends.window) backends.window->Swap();
        }
    } catch (const engine::reflect::ReadError& e) {
        // A scene loaded during play was broken: stop rather than run half of it.
        engine::Log::Error(std::string("[Parcel] ") + e.what());
        session.Finish(frame);
        world.SendApplicationQuit();
        return 1;
    }
    session.Finish(frame);
    // A bad level has already logged its own error, so the warning is kept for runs that ended too
    // early.
    if (levelStart && !levelStart->applied() && !badLevel)
        engine::Log::Warning("[Parcel] --level " + std::to_string(*options.level) +
                             " was not applied: the run never reached the home screen of the game.");
    // Quitting saves the player's record; a save that did not land must not
    // end as a success.
    const long lostBefore = engine::PlayerPrefs::lostWrites();
    world.SendApplicationQuit();
    // The count is compared with its value just before quitting, so a write lost earlier in the
    // run does not change the exit code.
    const bool saveLost = engine::PlayerPrefs::lostWrites() != lostBefore;
    if (saveLost)
        engine::Log::Error("[Parcel] The player data could not be saved at quit (" + engine::PlayerPrefs::path() +
                           "); see the error above.");
    // Done while the player store is still open; the destructor of backends calls it again after
    // the store is closed.
    engine::FrameLoop::Reset();
    // Ends the analytics session and sends what can be sent in a short bound.
    engine::AnalyticsClients::SetGameAnalytics(nullptr);
    engine::PlayerPrefs::Close();
    // A bad level takes precedence over a failed screenshot or save, which give 1.
    if (badLevel) return 2;
    return screenshotFailed || saveLost ? 1 : 0;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<Options> options = ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "parcel: %s\nTry 'parcel --help'.\n", engine::Log::Escape(error).c_str());
        return 2;
    }
    // Answered before the session is prepared, so asking for help starts nothing.
    if (options->help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    InputSession session;
    // Zero means ready; any other value becomes the exit code, and Run is never entered.
    if (const int code = session.Prepare(*options, error)) {
        std::fprintf(stderr, "parcel: %s\n", engine::Log::Escape(error).c_str());
        return code;
    }
    // Each of these ends the run the ordinary way, so the quit step saves the record.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, OnSignal);
    return Run(*options, session);
}
