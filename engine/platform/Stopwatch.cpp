#include "engine/platform/Stopwatch.h"

namespace engine {

Stopwatch Stopwatch::StartNew() {
    Stopwatch stopwatch;
    stopwatch.Start();
    return stopwatch;
}

void Stopwatch::Start() {
    if (running_) return;
    startedAt_ = Clock::now();
    running_ = true;
}

void Stopwatch::Stop() {
    if (!running_) return;
    accumulated_ += Clock::now() - startedAt_;
    running_ = false;
}

void Stopwatch::Reset() {
    accumulated_ = Clock::duration::zero();
    running_ = false;
}

void Stopwatch::Restart() {
    accumulated_ = Clock::duration::zero();
    startedAt_ = Clock::now();
    running_ = true;
}

Stopwatch::Clock::duration Stopwatch::Elapsed() const {
    return running_ ? accumulated_ + (Clock::now() - startedAt_) : accumulated_;
}

std::int64_t Stopwatch::ElapsedMilliseconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Elapsed()).count();
}

double Stopwatch::ElapsedSeconds() const { return std::chrono::duration<double>(Elapsed()).count(); }

}  // namespace engine
