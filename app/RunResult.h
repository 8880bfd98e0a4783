#pragma once
// --result-file FILE: the outcome of the run's first attempt at a level, for
// the tools that measure levels (tools/measure_levels.py). Once that attempt
// is over, cleared or lost, the file gets one JSON object and the run stops:
//   {"level": 3, "result": "cleared", "hearts": 2, "maxHearts": 3, "score": 700,
//    "seconds": 31.2, "lastCatch": 28.4, "catches": 7, "receivers": 8, "shots": 9}
// seconds is the time of play from the truck setting off to the clear or the
// loss; lastCatch the time of the last catch (0 without one).

#include <string>

#include "engine/core/Callback.h"

class RunResult {
public:
    explicit RunResult(std::string path);
    ~RunResult();
    RunResult(const RunResult&) = delete;
    RunResult& operator=(const RunResult&) = delete;

    // Looks at the game after a frame. True once the result is written (or
    // could not be, with error set): the run is over.
    bool Step(std::string& error);

    bool written() const { return written_; }

private:
    std::string path_;
    bool playing_ = false;
    bool written_ = false;
    float seconds_ = 0.0f;
    float lastCatch_ = 0.0f;
    int catches_ = 0;
    int shots_ = 0;
    engine::Event<class Goal&>::Handler onCatch_;
    engine::Event<>::Handler onShot_;
};
