#pragma once
// What feeds the run's input besides (or instead of) the window, and the
// run's randomness: the autoplay bot (--autoplay), the recorder (--record
// FILE) and the replayer (--replay FILE), and the seed of engine::Random.
//
// A run with --fixed-dt is seeded with a fixed number, so two such runs with
// the same flags repeat exactly; a replay takes the seed of its recording,
// and its start level (--level) too.
// Under --autoplay or --replay the window's own pointer and back-key events
// are dropped, so a hand on the mouse cannot disturb the run.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "AutoPlayer.h"
#include "Options.h"
#include "engine/input/InputRecording.h"

namespace engine {
class World;
}

class InputSession {
public:
    static constexpr std::uint32_t kFixedDtSeed = 20240601;

    // Checks the flags that concern input and reads the replay, choosing the
    // seed. A replay without --fixed-dt takes the recording's. Returns 0, or
    // 2 with error set for input that cannot be used (a file that is not a
    // recording, flags that contradict it).
    int Prepare(Options& options, std::string& error);

    // Once the screen has its size (the window exists, or headless): seeds
    // engine::Random, opens the recording, and joins the world's input
    // phase after what is there already (the window's event pump). A
    // headless replay takes the recording's screen size, so its pointer
    // positions mean what they meant. False with error set when the
    // recording cannot be written.
    bool Install(engine::World& world, bool headless, std::string& error);

    // A replay without --frames has run as many frames as its recording; a
    // headless one whose recording has no end line (the run that made it
    // crashed or was killed) has run the frame of its last event. A replay
    // in a window goes on until it is closed.
    bool Done(long framesRun) const;
    // Ends the recording with the number of frames run.
    void Finish(long framesRun);

    std::uint32_t seed() const { return seed_; }
    const AutoPlayer* bot() const { return bot_.get(); }

private:
    void Feed();

    std::uint32_t seed_ = 0;
    bool framesGiven_ = false;
    std::optional<long> replayFrames_;  // frames a replay runs when --frames does not say
    std::string recordPath_;
    std::optional<float> fixedDt_;
    std::optional<int> level_;  // --level, or a replay's recorded start level
    std::unique_ptr<AutoPlayer> bot_;
    std::unique_ptr<engine::InputRecorder> recorder_;
    std::unique_ptr<engine::InputReplayer> replayer_;
};
