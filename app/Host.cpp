/*
 * Carries one run of the game from start-up to its exit code. Start opens the store, sound, window
 * and renderer, lets the input session hook in, then loads the first scene. Each Frame advances
 * the game, then the optional level start and result watcher, and asks StopAsked whether to go on.
 * Failures on the way are kept as flags, which Finish turns into the exit code. The calls go
 * Prepare, Start, Frame until it returns false, then Finish.
 */
#include "Host.h"

#include <thread>
#include <vector>

#include "engine/assets/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/StopSignal.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Renderer.h"

namespace {
// An empty PNG counts as a failed encode. Each failure is logged here, so Frame only has to keep
// the result for the exit code.
bool WriteScreenshot(engine::Renderer& renderer, const std::string& path) {
    int width = 0, height = 0;
    std::vector<engine::Color32> pixels;
    if (!renderer.ReadPixels(width, height, pixels)) {
        engine::Log::Error("[Parcel] Could not read the frame for the screenshot.");
        return false;
    }
    const std::vector<std::uint8_t> png = engine::EncodePNG(width, height, pixels);
    if (png.empty() || !engine::WriteAllBytes(path, png)) {
        engine::Log::Error("[Parcel] Could not write the screenshot to " + path);
        return false;
    }
    engine::Log::Info("[Parcel] Screenshot written to " + path);
    return true;
}
}  // namespace

Host::Host(Options options) : options_(std::move(options)) {}

// The world goes first (with it the GUI, the textures, the audio output, the
// analytics sessions and the player store); then the members, the renderer
// before the window and its context.
Host::~Host() { engine::FrameLoop::Reset(); }

// The session may fill in the frame time and level of options_ from a replay, so this has to run
// before Start reads them.
int Host::Prepare(std::string& error) { return session_.Prepare(options_, error); }

int Host::Start(const HostSettings& settings) {
    settings_ = settings;
    engine::Log::SetVerbose(options_.verbose);
    engine::Application::set_persistentDataPath(options_.dataDir);
    engine::PlayerPrefs::Open(options_.dataDir);

    engine::World& world = engine::World::Get();
    // A sound file wins over --headless, and only its failure ends the run; the other two modes go
    // on whatever Open returns.
    if (!options_.audioOut.empty()) {
        if (!engine::Audio::Open(engine::Audio::Mode::File, options_.audioOut)) return 1;  // the reason is logged
    } else if (options_.headless) {
        engine::Audio::Open(engine::Audio::Mode::Silent);
    } else {
        engine::Audio::Open(engine::Audio::Mode::Device);  // falls back to a silent mix with one log line
    }
    if (options_.headless) {
        renderer_ = engine::CreateNullRenderer();
        if (!options_.screenshot.empty())
            engine::Log::Warning("[Parcel] --screenshot draws nothing with --headless; no picture is written.");
    } else {
        std::string error;
        window_ = engine::Window::Create(settings.window, error);
        if (!window_) {
            engine::Log::Error("[Window] " + error);
            return 1;
        }
        engine::GlRendererOptions rendererOptions;
        rendererOptions.gles = window_->gles();
        rendererOptions.throttleFrames = settings.throttleFrames;
        renderer_ = engine::CreateGlRenderer(&engine::Window::GetProcAddress, rendererOptions, error);
        if (!renderer_) {
            engine::Log::Error("[Renderer] " + error);
            return 1;
        }
        // This comes before session_.Install, which wraps the hook it finds: the window's events
        // must already be fed when the session discards them.
        window_->InstallInputHook(world);
    }
    renderer_->Install(world);
    // The session seeds the random generator here, so it has to be installed before the scene
    // loads for the loading to draw from that seed too.
    if (std::string error; !session_.Install(world, options_.headless, error)) {
        engine::Log::Error("[Parcel] " + error);
        return 1;
    }

    // A run on a fixed frame time repeats exactly, scene loads included.
    engine::SceneManager::set_deterministicLoads(options_.fixedDt.has_value());
    try {
        engine::SceneManager::LoadSceneNow(options_.scene);
    } catch (const engine::reflect::ReadError& e) {
        engine::Log::Error(std::string("[Parcel] ") + e.what());
        return 1;
    }
    if (options_.level) levelStart_.emplace(*options_.level, options_.Written("level", std::to_string(*options_.level)));
    if (!options_.resultFile.empty()) runResult_.emplace(options_.resultFile);
    // The clock starts only after the load, so the first measured frame time does not include it.
    last_ = Clock::now();
    return 0;
}

// frame_ counts finished frames: with a limit of 3, frames run at counts 0, 1 and 2, and the check
// after the third sees 3 >= 3. A limit of 0 runs no frame at all.
bool Host::StopAsked() const {
    return (settings_.stop && *settings_.stop) || engine::Application::quitRequested() ||
           (window_ && window_->quitRequested()) || (options_.frames && frame_ >= *options_.frames) ||
           session_.Done(frame_) || badLevel_ || resultDone_;
}

float Host::NextDelta() {
    // A fixed frame time neither sleeps nor reads the clock, so the speed of the machine does not
    // enter the game's time.
    if (options_.fixedDt) return *options_.fixedDt;
    if (settings_.paceFrames) {
        const int rate = engine::Time::targetFrameRate();
        // At a rate of 60 this wakes about 16.7 ms after last_. If the frame already took 20 ms it
        // returns at once and the delta is about 0.02 s.
        if (rate > 0) std::this_thread::sleep_until(last_ + std::chrono::duration<double>(1.0 / rate));
    }
    const auto now = Clock::now();
    const float dt = std::chrono::duration<float>(now - last_).count();
    // The next wait counts from the actual wake-up, so a late frame is not made up for by shorter
    // ones.
    last_ = now;
    return dt;
}

bool Host::Frame() {
    // Finish resets the frame loop, so no frame may run after it.
    if (finished_ || StopAsked()) return false;
    try {
        engine::FrameLoop::Run(NextDelta());
    } catch (const engine::reflect::ReadError& e) {
        // A scene loaded during play was broken: stop rather than run half of it.
        engine::Log::Error(std::string("[Parcel] ") + e.what());
        // The broken frame is neither counted nor shown, and this flag sends Finish down its short
        // path.
        brokenScene_ = true;
        return false;
    }
    ++frame_;
    if (std::string error; levelStart_ && !levelStart_->Step(error)) {
        engine::Log::Error("[Parcel] " + error);
        badLevel_ = true;
    }
    if (std::string error; runResult_ && !resultDone_ && runResult_->Step(error)) {
        // Step's true ends the run with or without an error; only the error text tells a failure
        // from a success. The flag also keeps Step from being called again.
        resultDone_ = true;
        if (!error.empty()) {
            engine::Log::Error("[Parcel] " + error);
            resultFailed_ = true;
        }
    }
    // Asked after the flags above are set, so a bad level or a finished result makes this very
    // frame the last one, in time for its screenshot.
    const bool last = StopAsked();
    // The picture is read before the swap, while the back buffer still holds it.
    if (last && !options_.screenshot.empty() && !options_.headless)
        screenshotFailed_ = !WriteScreenshot(*renderer_, options_.screenshot);
    if (window_) window_->Swap();
    return !last;
}

int Host::Finish() {
    if (finished_) return *finished_;
    // The recording is closed first, on the broken-scene path as well, with the count of frames
    // that ran to their end.
    session_.Finish(frame_);
    engine::World& world = engine::World::Get();
    // The objects still get their quit call, but the code is 1 whatever the other flags say, and
    // the reset is left to the destructor.
    if (brokenScene_) {
        world.SendApplicationQuit();
        finished_ = 1;
        return 1;
    }
    if (levelStart_ && !levelStart_->applied() && !badLevel_)
        engine::Log::Warning("[Parcel] " + options_.Written("level", std::to_string(*options_.level)) +
                             " was not applied: the run never reached the home screen of the game.");
    // Quitting saves the player's record; a save that did not land must not
    // end as a success.
    const long lostBefore = engine::PlayerPrefs::lostWrites();
    engine::StopSignal::Quitting();
    world.SendApplicationQuit();
    // Only writes lost during the quit call count: 2 before and 2 after is no loss, 2 before and 3
    // after is one.
    const bool saveLost = engine::PlayerPrefs::lostWrites() != lostBefore;
    if (saveLost)
        engine::Log::Error("[Parcel] The player data could not be saved at quit (" + engine::PlayerPrefs::path() +
                           "); see the error above.");
    if (engine::StopSignal::requested()) {
        engine::Log::Info(std::string("[Parcel] Stopped by ") + engine::StopSignal::name() +
                          (saveLost ? "; the quit step could not save." : "; the quit step's save is done."));
    }
    // Ends the analytics session (what can be sent goes in a short bound) and
    // closes the store, after every object's last moment.
    engine::FrameLoop::Reset();
    // A bad level outranks the rest: together with a lost save it still gives 2.
    finished_ = badLevel_ ? 2 : screenshotFailed_ || saveLost || resultFailed_ ? 1 : 0;
    return *finished_;
}
