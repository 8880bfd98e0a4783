#include "InputSession.h"

#include <cstdio>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

int InputSession::Prepare(Options& options, std::string& error) {
    framesGiven_ = options.frames.has_value();
    if (!options.replay.empty()) {
        if (options.autoplay) {
            error = "--replay plays the recorded input; it cannot be combined with --autoplay";
            return 2;
        }
        std::optional<engine::InputRecording> recording = engine::InputRecording::Load(options.replay, error);
        if (!recording) return 2;
        const std::optional<float> recordedDt = recording->header.fixedDt;
        if (recordedDt && options.fixedDt && *options.fixedDt != *recordedDt) {
            char text[160];
            std::snprintf(text, sizeof text, "--fixed-dt %g differs from the recording's %g; the replay would not repeat the run",
                          static_cast<double>(*options.fixedDt), static_cast<double>(*recordedDt));
            error = text;
            return 2;
        }
        if (recordedDt && !options.fixedDt) options.fixedDt = recordedDt;
        if (!recordedDt)
            engine::Log::Warning("[Replay] The recording ran on real time; its replay may not repeat the run.");
        seed_ = recording->header.seed;
        replayer_ = std::make_unique<engine::InputReplayer>(std::move(*recording));
    } else if (options.fixedDt) {
        seed_ = kFixedDtSeed;
    } else {
        seed_ = std::random_device{}();
    }
    if (options.autoplay) bot_ = std::make_unique<AutoPlayer>();
    if (!options.record.empty()) {
        engine::RecordingHeader header;
        header.seed = seed_;
        header.fixedDt = options.fixedDt;
        recorder_ = engine::InputRecorder::Open(options.record, header, error);
        if (!recorder_) return 1;
    }
    return 0;
}

void InputSession::Install(engine::World& world) {
    engine::Random::InitState(static_cast<int>(seed_));
    if (!bot_ && !replayer_) return;  // the recorder taps Input itself
    std::function<void()> previous = world.hooks().input;
    world.hooks().input = [this, previous] {
        if (previous) previous();
        Feed();
    };
}

void InputSession::Feed() {
    engine::Input::DiscardPending();  // the window's live input has no say in this run
    if (replayer_) replayer_->FeedDue();
    if (bot_) bot_->Step();
}

bool InputSession::Done(long framesRun) const {
    if (!replayer_ || framesGiven_) return false;
    const std::optional<std::int64_t> frames = replayer_->recording().frames;
    return frames && framesRun >= *frames;
}

void InputSession::Finish(long framesRun) {
    if (!recorder_) return;
    recorder_->Finish(framesRun);
    if (recorder_->failed()) engine::Log::Error("[Record] Could not write every line of the recording.");
}
