// parcel in the browser: the same run as the desktop program (app/Host.h),
// driven by the browser's animation frames instead of a loop of its own.
//
// The page (web/shell.js) mounts the player store's folder from IndexedDB
// and starts main with two arguments: that folder, and the query of its
// address, which holds the same options as the desktop's flags (?level=3,
// ?autoplay, ?fixed-dt=S ...). main sets everything up, hands one frame to
// emscripten_set_main_loop and returns; the browser then calls Frame once
// per animation frame. Nothing here ever blocks: a browser tab that waits
// draws nothing and answers no input.

#include <emscripten.h>
#include <emscripten/console.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <exception>
#include <string>

#include "Host.h"
#include "Page.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"

namespace {

// The browser starts audio only after the player has touched the page: the
// first press, touch or key resumes the sound device's audio context. A
// device paused then (sound off, a hidden tab) is left paused; its own
// resume later is allowed, the page having been touched.
EM_JS(void, InstallAudioUnlock, (), {
    let done = false;
    const resume = () => {
        if (done) return;
        const contexts = Object.values(AL.contexts || {}).filter(c => c && c.audioCtx);
        if (!contexts.length) return;
        done = true;
        if (AL.paused) return;
        Promise.all(contexts.map(c => c.audioCtx.resume())).then(() => {
            console.log("[Audio] The sound device started after the first touch.");
        }, e => console.error("[Audio] The sound device could not start: " + e));
    };
    for (const type of ["pointerdown", "touchstart", "mousedown", "keydown"])
        window.addEventListener(type, resume, {capture: true});
});

// A start that failed, or a run stopped by an error: the page shows its
// failure state with the reason (code 2: what the address asked for).
EM_JS(void, ShowFailure, (int code, int started, const char* reason), {
    const text = UTF8ToString(reason);
    if (!started && typeof parcelStartFailed === "function") parcelStartFailed(code, text);
    else if (typeof parcelFail === "function") parcelFail("crash", text);
});

// The number of frames run, for the page's tests and measurements.
EM_JS(void, CountFrame, (double frame), { window.parcelFrame = frame; });

// The game's own first frame is on the canvas: the page takes its loading bar away.
EM_JS(void, ShowFirstFrame, (), {
    if (typeof parcelFirstFrame === "function") parcelFirstFrame();
});

// Each log line is one console message, at the console level of its type, so
// the browser's console filters and the tests tell errors from information.
// The last error line is the reason a failed start or a stopped run gives.
std::string g_lastError;

void WriteToConsole(engine::LogType type, const std::string& message) {
    switch (type) {
        case engine::LogType::Error:
        case engine::LogType::Assert:
        case engine::LogType::Exception:
            g_lastError = message;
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

// The name of the graphics device behind WebGL. The context's own
// RENDERER is masked ("WebKit WebGL"); the debug extension tells the real
// one where the browser allows it. "" when it does not.
EM_JS(char*, UnmaskedRenderer, (), {
    const gl = typeof GLctx !== "undefined" ? GLctx : null;
    const ext = gl && gl.getExtension("WEBGL_debug_renderer_info");
    const name = ext ? String(gl.getParameter(ext.UNMASKED_RENDERER_WEBGL) || "") : "";
    const copy = typeof stringToNewUTF8 === "function" ? stringToNewUTF8 : allocateUTF8;
    return copy(name);
});

Host* g_host = nullptr;

// A browser does not tell the processor's frequency, so the quality presets'
// choice (from that frequency) is given what the page can measure instead,
// as the frequency of a device of that class: graphics drawn by the
// processor is the slow class, as is a page whose first frames (the loading
// scene's, before the main scene picks its preset) take long; a quick page
// on a real graphics device is the fast class.
struct DeviceClass {
    static constexpr int kSlow = 1600, kMiddle = 1800, kFast = 2000;
    static constexpr int kSampleFrames = 30;  // after the first, whose time is the set-up's
    bool software = false;
    double sampleStart = 0.0;

    void Start() {
        char* name = UnmaskedRenderer();
        const std::string renderer = name;
        std::free(name);
        software = engine::Device::IsSoftwareRenderer(renderer);
        if (!renderer.empty()) {
            engine::Log::Info("[Parcel] The graphics device is " + renderer + ".");
            engine::GraphicsDeviceInfo info;
            info.name = renderer;
            info.type = engine::Device::graphicsDeviceType();
            info.shaderLevel = engine::Device::graphicsShaderLevel();
            info.memorySize = engine::Device::graphicsMemorySize();
            engine::Device::SetGraphicsDevice(info);
        }
        engine::Device::SetEstimatedProcessorFrequency(software ? kSlow : kMiddle);
    }
    // After each frame: the frames' real time decides once there are enough.
    void Measure(std::int64_t frame) {
        if (software) return;
        const double now = emscripten_get_now();
        if (frame == 1) sampleStart = now;
        if (frame != 1 + kSampleFrames) return;
        const double frameMs = (now - sampleStart) / kSampleFrames;
        const int megahertz = frameMs <= 20.0 ? kFast : frameMs <= 34.0 ? kMiddle : kSlow;
        engine::Device::SetEstimatedProcessorFrequency(megahertz);
        char text[120];
        std::snprintf(text, sizeof text, "[Parcel] The first frames took %.1f ms each: a device of the %s class.",
                      frameMs, megahertz == kFast ? "fast" : megahertz == kMiddle ? "middle" : "slow");
        engine::Log::Info(text);
    }
};
DeviceClass g_deviceClass;

// The end of a run (frames ran out, a replay ended, the page goes away): the
// quit moment saves the record, as on the desktop. The page stays, showing
// the last frame, or why the run stopped.
void Finish() {
    if (g_host->finished()) return;
    emscripten_cancel_main_loop();
    const int code = g_host->Finish();
    SaveStoreToPage();
    engine::Log::Info("[Parcel] The run ended after " + std::to_string(g_host->frame()) + " frames (exit code " +
                      std::to_string(code) + ").");
    if (code != 0) ShowFailure(code, 1, g_lastError.c_str());
}

void Frame() {
    bool more = false;
    try {
        more = g_host->Frame();
    } catch (const std::exception& e) {
        // What the game cannot go on from: the run ends with its reason shown.
        engine::Log::Error(std::string("[Parcel] ") + e.what());
        Finish();
        return;
    }
    CountFrame(static_cast<double>(g_host->frame()));
    g_deviceClass.Measure(g_host->frame());
    if (g_host->frame() == 1) ShowFirstFrame();
    AfterPageFrame(emscripten_get_now() / 1000.0);
    if (!more) Finish();
}

}  // namespace

// The page is going away (closed, reloaded, navigated from): the application's
// quit moment saves the record, as when the desktop program is closed. The
// page calls it from its pagehide handler.
extern "C" EMSCRIPTEN_KEEPALIVE void parcel_quit() {
    if (g_host) Finish();
}

// The page is held (a phone turned to landscape shows a card asking to turn
// it back) or let go: the application's pause moment, which pauses play as
// the back key does.
extern "C" EMSCRIPTEN_KEEPALIVE void parcel_pause(int paused) { engine::World::Get().SendApplicationPause(paused != 0); }

// What a notch, rounded corners and the system's bars cover of the canvas,
// as fractions of its width (left, right) and height (top, bottom): the UI
// keeps its screens inside the rest.
extern "C" EMSCRIPTEN_KEEPALIVE void parcel_set_safe_insets(float left, float top, float right, float bottom) {
    engine::Screen::SetSafeInsets(left, top, right, bottom);
}

namespace {
// Everything main does; a failure has logged its reason as an error.
int Launch(int argc, char** argv) {
    std::string error;
    std::optional<Options> options;
    if (argc == 3) options = ParseUrlOptions(argv[2], error);
    else error = "the page starts the program with its store's folder and its address's query";
    if (!options) {
        engine::Log::Error("parcel: " + engine::Log::Escape(error));
        return 2;
    }
    options->dataDir = argv[1];
    // Lives as long as the page: the browser calls Frame after main returns.
    g_host = new Host(std::move(*options));
    if (const int code = g_host->Prepare(error)) {
        engine::Log::Error("parcel: " + engine::Log::Escape(error));
        return code;
    }
    // The loop is set before the window exists: the window sets its timing.
    // 0: at the browser's own frame rate; false: main returns now, and the
    // first frame comes after it.
    emscripten_set_main_loop(Frame, 0, false);
    // The page's canvas is the display: SDL's browser driver, named so that
    // the window does not look for an X or Wayland display first.
    setenv("SDL_VIDEODRIVER", "emscripten", 1);
    HostSettings settings;
    // The page sizes the canvas. A window size the canvas never has makes
    // SDL follow the canvas's size on the page through every resize.
    settings.window.width = settings.window.height = 1;
    settings.window.capsDrawable = true;  // the quality's resolution is a cap on the canvas's pixels
    settings.window.gles = true;   // WebGL 2 is OpenGL ES 3.0
    settings.window.vsync = true;  // the loop runs on animation frames (a swap interval of 0 would leave them)
    settings.throttleFrames = false;
    settings.paceFrames = false;
    if (const int code = g_host->Start(settings)) {
        emscripten_cancel_main_loop();
        return code;
    }
    InstallAudioUnlock();
    g_deviceClass.Start();
    InstallPage();
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetSink(&WriteToConsole);
    const int code = Launch(argc, argv);
    // The runtime stays alive after main, so the page sees no exit: it is told.
    if (code != 0) ShowFailure(code, 0, g_lastError.c_str());
    return code;
}
