// parcel in the browser: the same scenes and frame as the desktop program,
// driven by the browser's animation frames instead of a loop of its own.
//
// The page (web/shell.js) turns its URL parameters into the desktop flags
// (?autoplay, ?fixed-dt=S, ?scene=NAME, ?replay=URL), mounts the player
// store's folder from IndexedDB and starts main with them. main sets
// everything up, hands one frame to emscripten_set_main_loop and returns; the
// browser then calls Frame once per animation frame. Nothing here ever
// blocks: a browser tab that waits draws nothing and answers no input.

#include <emscripten.h>
#include <emscripten/console.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "InputSession.h"
#include "Options.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

namespace {

// The browser starts audio only after the player has touched the page: the
// first press, touch or key resumes the sound device's audio context.
EM_JS(void, InstallAudioUnlock, (), {
    let done = false;
    const resume = () => {
        if (done) return;
        const contexts = Object.values(AL.contexts || {}).filter(c => c && c.audioCtx);
        if (!contexts.length) return;
        done = true;
        Promise.all(contexts.map(c => c.audioCtx.resume())).then(() => {
            console.log("[Audio] The sound device started after the first touch.");
        }, e => console.error("[Audio] The sound device could not start: " + e));
    };
    for (const type of ["pointerdown", "touchstart", "mousedown", "keydown"])
        window.addEventListener(type, resume, {capture: true});
});

// Saves the store's folder to IndexedDB at once (the page also saves it when
// its files change and when it is hidden).
EM_JS(void, SaveStoreNow, (), {
    if (typeof parcelSaveStore === "function") parcelSaveStore();
});

// The number of frames run, for the page's tests and measurements.
EM_JS(void, CountFrame, (long frame), { window.parcelFrame = frame; });

// The game's own first frame is on the canvas: the page takes its loading bar away.
EM_JS(void, ShowFirstFrame, (), {
    if (typeof parcelFirstFrame === "function") parcelFirstFrame();
});

// Each log line is one console message, at the console level of its type, so
// the browser's console filters and the tests tell errors from information.
void WriteToConsole(engine::LogType type, const std::string& message) {
    switch (type) {
        case engine::LogType::Error:
        case engine::LogType::Assert:
        case engine::LogType::Exception:
            emscripten_console_error(message.c_str());
            break;
        case engine::LogType::Warning:
            emscripten_console_warn(message.c_str());
            break;
        default:
            emscripten_console_log(message.c_str());
            break;
    }
}

struct Run {
    Options options;
    InputSession session;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    long frame = 0;
    double last = 0.0;
    bool finished = false;
};
Run* g_run = nullptr;

bool StopAsked(Run& run) {
    return engine::Application::quitRequested() || (run.window && run.window->quitRequested()) ||
           (run.options.frames && run.frame >= *run.options.frames) || run.session.Done(run.frame);
}

// The end of a run (frames ran out, a replay ended): the quit moment saves
// the record, as on the desktop. The page stays, showing the last frame.
void Finish(Run& run, int code) {
    if (run.finished) return;
    run.finished = true;
    emscripten_cancel_main_loop();
    run.session.Finish(run.frame);
    const long lostBefore = engine::PlayerPrefs::lostWrites();
    engine::World::Get().SendApplicationQuit();
    if (engine::PlayerPrefs::lostWrites() != lostBefore) {
        engine::Log::Error("[Parcel] The player data could not be saved at quit (" + engine::PlayerPrefs::path() +
                           "); see the error above.");
        code = 1;
    }
    engine::AnalyticsClients::SetGameAnalytics(nullptr);
    SaveStoreNow();
    engine::Log::Info("[Parcel] The run ended after " + std::to_string(run.frame) + " frames (exit code " +
                      std::to_string(code) + ").");
}

void Frame() {
    Run& run = *g_run;
    float dt;
    const double now = emscripten_get_now() / 1000.0;
    if (run.options.fixedDt) {
        dt = *run.options.fixedDt;
    } else {
        dt = static_cast<float>(now - run.last);
        run.last = now;
    }
    try {
        engine::FrameLoop::Run(dt);
    } catch (const engine::reflect::ReadError& e) {
        // A scene loaded during play was broken: stop rather than run half of it.
        engine::Log::Error(std::string("[Parcel] ") + e.what());
        Finish(run, 1);
        return;
    }
    CountFrame(++run.frame);
    if (run.frame == 1) ShowFirstFrame();
    if (StopAsked(run)) Finish(run, 0);
}

int Start(Run& run) {
    const Options& options = run.options;
    engine::Log::SetVerbose(options.verbose);
    engine::Application::set_persistentDataPath(options.dataDir);
    engine::PlayerPrefs::Open(options.dataDir);
    engine::World& world = engine::World::Get();
    engine::Audio::Open(engine::Audio::Mode::Device);
    InstallAudioUnlock();

    // The page's canvas is the display: SDL's browser driver, named so that
    // the window does not look for an X or Wayland display first.
    setenv("SDL_VIDEODRIVER", "emscripten", 1);
    engine::WindowOptions windowOptions;
    windowOptions.gles = true;  // WebGL 2 is OpenGL ES 3.0
    windowOptions.vsync = true;  // the loop runs on animation frames (a swap interval of 0 would leave them)
    std::string error;
    run.window = engine::Window::Create(windowOptions, error);
    if (!run.window) {
        engine::Log::Error("[Window] " + error);
        return 1;
    }
    engine::GlRendererOptions rendererOptions;
    rendererOptions.gles = true;
    rendererOptions.throttleFrames = false;
    run.renderer = engine::CreateGlRenderer(&engine::Window::GetProcAddress, rendererOptions, error);
    if (!run.renderer) {
        engine::Log::Error("[Renderer] " + error);
        return 1;
    }
    run.window->InstallInputHook(world);
    run.renderer->Install(world);
    if (!run.session.Install(world, false, error)) {
        engine::Log::Error("[Parcel] " + error);
        return 1;
    }
    engine::SceneManager::set_deterministicLoads(options.fixedDt.has_value());
    try {
        engine::SceneManager::LoadSceneNow(options.scene);
    } catch (const engine::reflect::ReadError& e) {
        engine::Log::Error(std::string("[Parcel] ") + e.what());
        return 1;
    }
    return 0;
}

}  // namespace

// The page is going away (closed, reloaded, navigated from): the application's
// quit moment saves the record, as when the desktop program is closed. The
// page calls it from its pagehide handler.
extern "C" EMSCRIPTEN_KEEPALIVE void parcel_quit() {
    if (g_run) Finish(*g_run, 0);
}

int main(int argc, char** argv) {
    engine::Log::SetSink(&WriteToConsole);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<Options> options = ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "parcel: %s\n", engine::Log::Escape(error).c_str());
        return 2;
    }
    // Lives as long as the page: the browser calls Frame after main returns.
    g_run = new Run();
    g_run->options = *options;
    if (const int code = g_run->session.Prepare(g_run->options, error)) {
        std::fprintf(stderr, "parcel: %s\n", engine::Log::Escape(error).c_str());
        return code;
    }
    // The loop is set before the window exists: the window sets its timing.
    // 0: at the browser's own frame rate; false: main returns now, and the
    // first frame comes after it.
    emscripten_set_main_loop(Frame, 0, false);
    if (const int code = Start(*g_run)) {
        emscripten_cancel_main_loop();
        return code;
    }
    g_run->last = emscripten_get_now() / 1000.0;
    return 0;
}
