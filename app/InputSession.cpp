/*
 * Settles where a run's input and random seed come from: the live window, a recording or the bot.
 * Prepare checks the options against a recording, picks the seed and makes the replayer or the
 * bot. Install then seeds the game, opens the recorder and, for a replay or bot, puts Feed into
 * the world's input hook, where it replaces the live events each frame. The host passes its count
 * of finished frames to Done and Finish.
 */
#include "InputSession.h"

#include <cstdio>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

int InputSession::Prepare(Options& options, std::string& error) {
    // Remembered because a frame limit given by the user overrides the recording's own length in
    // Install.
    framesGiven_ = options.frames.has_value();
    if (!options.replay.empty()) {
        if (options.autoplay) {
            error = "--replay plays the recorded input; it cannot be combined with --autoplay";
            return 2;
        }
        std::optional<engine::InputRecording> recording = engine::InputRecording::Load(options.replay, error);
        if (!recording) return 2;
        const std::optional<float> recordedDt = recording->header.fixedDt;
        // The comparison is exact and needs both values. With 0.02 recorded, giving 0.01 is
        // refused, and giving nothing takes over 0.02 below. Without a recorded value the given
        // one stands.
        if (recordedDt && options.fixedDt && *options.fixedDt != *recordedDt) {
            char text[160];
            std::snprintf(text, sizeof text, "--fixed-dt %g differs from the recording's %g; the replay would not repeat the run",
                          static_cast<double>(*options.fixedDt), static_cast<double>(*recordedDt));
            error = text;
            return 2;
        }
        if (recordedDt && !options.fixedDt) options.fixedDt = recordedDt;
        if (const std::optional<int> recordedLevel = recording->header.level) {
            if (options.level && *options.level != *recordedLevel) {
                error = "--level " + std::to_string(*options.level) + " differs from the recording's level " +
                        std::to_string(*recordedLevel) + "; the replay would not repeat the run";
                return 2;
            }
            // Written back into the caller's options, so the host starts the level as if it had
            // been asked for on the command line.
            options.level = recordedLevel;  // --level's own check says when the game has no such level
            engine::Log::Info("[Replay] The recording started at level " + std::to_string(*recordedLevel) +
                              "; so does the replay.");
        }
        if (!recordedDt)
            engine::Log::Warning("[Replay] The recording ran on real time; its replay may not repeat the run.");
        // The seed is read before the next line moves the recording away.
        seed_ = recording->header.seed;
        replayer_ = std::make_unique<engine::InputReplayer>(std::move(*recording));
    } else if (options.fixedDt) {
        seed_ = kFixedDtSeed;
    } else {
        // The seed differs from run to run, but it goes into the recording's header, so a replay
        // can start from the same one.
        seed_ = std::random_device{}();
    }
    // A replay with autoplay was refused above, so a bot and a replayer never exist together.
    if (options.autoplay) {
        AutoPlayer::Settings bot;
        bot.idle = options.autoplayIdle;
        bot.aimNoise = options.autoplayNoise;
        bot.seed = options.autoplaySeed;
        bot_ = std::make_unique<AutoPlayer>(bot);
    }
    // Copied only now, after a replay has filled its values in, so a recording made of a replay
    // carries the frame time and level really used.
    recordPath_ = options.record;
    fixedDt_ = options.fixedDt;
    level_ = options.level;
    return 0;
}

bool InputSession::Install(engine::World& world, bool headless, std::string& error) {
    if (replayer_) {
        const engine::RecordingHeader& recorded = replayer_->recording().header;
        // A width or height of 0 or less means the size is not known, and the screen is then left
        // alone without a warning.
        const bool known = recorded.screenWidth > 0 && recorded.screenHeight > 0;
        if (known && headless) {
            // This has to come before the new recording's header below, which stores the screen
            // size as it is then.
            engine::Screen::SetSize(recorded.screenWidth, recorded.screenHeight);
        } else if (known && (recorded.screenWidth != engine::Screen::width() ||
                             recorded.screenHeight != engine::Screen::height())) {
            engine::Log::Warning("[Replay] The recording was made on a " + std::to_string(recorded.screenWidth) +
                                 " x " + std::to_string(recorded.screenHeight) + " screen, this one is " +
                                 std::to_string(engine::Screen::width()) + " x " +
                                 std::to_string(engine::Screen::height()) + "; the replay may not repeat the run.");
        }
    }
    if (replayer_ && !framesGiven_) {
        const engine::InputRecording& recording = replayer_->recording();
        if (recording.frames) {
            // Becomes the limit that Done checks. With a window and no recorded length it stays
            // empty, and the replay does not end the run.
            replayFrames_ = *recording.frames;
        } else if (headless) {
            // Nothing would ever stop the run: end it with the frame that applies the last event.
            replayFrames_ = recording.events.empty() ? 0 : recording.events.back().frame + 1;
            engine::Log::Warning("[Replay] The recording has no end line; the replay stops after its last event, "
                                 "at frame " + std::to_string(*replayFrames_) + ".");
        }
    }
    engine::Random::InitState(static_cast<int>(seed_));
    if (!recordPath_.empty()) {
        engine::RecordingHeader header;
        header.seed = seed_;
        header.fixedDt = fixedDt_;
        header.level = level_;
        header.screenWidth = engine::Screen::width();
        header.screenHeight = engine::Screen::height();
        recorder_ = engine::InputRecorder::Open(recordPath_, header, error);  // taps Input itself
        if (!recorder_) return false;
    }
    if (bot_ || replayer_) {
        std::function<void()> previous = world.hooks().input;
        // The earlier hook goes first, because Feed throws away what it fed; the other way round
        // the live events would stay in. The hook holds a pointer to this session, which must
        // outlive it.
        world.hooks().input = [this, previous] {
            if (previous) previous();
            Feed();
        };
    }
    return true;
}

void InputSession::Feed() {
    engine::Input::DiscardPending();  // the window's live input has no say in this run
    if (replayer_) replayer_->FeedDue();
    if (bot_) bot_->Step();
}

// Without a replay limit this is false at any count, and the end is left to the host's other
// checks.
bool InputSession::Done(long framesRun) const { return replayFrames_ && framesRun >= *replayFrames_; }

// Does nothing when no recording was asked for. A failed write is logged but not returned, so it
// does not change the exit code.
void InputSession::Finish(long framesRun) {
    if (!recorder_) return;
    recorder_->Finish(framesRun);
    if (recorder_->failed()) engine::Log::Error("[Record] Could not write every line of the recording.");
}
