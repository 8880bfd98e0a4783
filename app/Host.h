#pragma once
// One run of the game, shared by the desktop program (app/main.cpp, which
// loops over Frame itself) and the page (app/web/WebMain.cpp, where the
// browser calls Frame once per animation frame): start-up, the frame and the
// quit moment that saves the player's record. What differs between the two
// is only what HostSettings says.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "InputSession.h"
#include "LevelStart.h"
#include "Options.h"
#include "RunResult.h"
#include "engine/platform/Window.h"

namespace engine {
class Renderer;
}

struct HostSettings {
    engine::WindowOptions window;
    // Wait on the frame before last before drawing (a desktop driver would
    // queue frames ahead); a browser forbids it.
    bool throttleFrames = true;
    // Sleep up to the target frame rate between frames. A browser's
    // animation frames are paced already, and a page must never block.
    bool paceFrames = true;
    // Set from a signal handler: the run ends the ordinary way at the end of
    // the frame, so the quit moment still saves the record.
    const std::atomic<bool>* stop = nullptr;
};

class Host {
public:
    explicit Host(Options options);
    // Everything that draws goes before the window and its context.
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Checks the input options and reads a replay, before anything opens.
    // 0, or the exit code (2) with error set.
    int Prepare(std::string& error);
    // Opens the store, the sound, the window and the renderer and loads the
    // first scene. 0, or the run's exit code (the reason is logged).
    int Start(const HostSettings& settings);
    // Runs one frame and shows it. False once the run is to end (the frame
    // limit, a replay's end, a quit request, a broken scene); then Finish.
    bool Frame();
    // The quit moment: ends the recording, saves the player's record and
    // closes the store and the analytics session. The run's exit code: 0, 1
    // when a save or a screenshot was lost or a scene was broken, 2 for a
    // level the game does not have. Only the first call acts.
    int Finish();

    const Options& options() const { return options_; }
    std::int64_t frame() const { return frame_; }
    bool finished() const { return finished_.has_value(); }

private:
    bool StopAsked() const;
    float NextDelta();

    using Clock = std::chrono::steady_clock;
    Options options_;
    HostSettings settings_;
    InputSession session_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::optional<LevelStart> levelStart_;
    std::optional<RunResult> runResult_;  // --result-file
    bool resultDone_ = false;
    bool resultFailed_ = false;
    Clock::time_point last_;
    std::int64_t frame_ = 0;
    bool badLevel_ = false;
    bool brokenScene_ = false;
    bool screenshotFailed_ = false;
    std::optional<int> finished_;
};
