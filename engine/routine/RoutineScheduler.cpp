/*
 * Keeps started routines in one list and steps each one when its wait is over. Start runs the
 * first step at once and queues the routine if it has not finished; ResumeUpdate and
 * ResumeEndOfFrame then walk the list, ask Ready, and call Step, which stores the next wait.
 * Stopping a routine only sets its finished flag, and finished entries leave the list when
 * ResumeEndOfFrame compacts it, so the frame loop has to run both phases.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

RoutineScheduler::RoutineScheduler() { running_.reserve(256); }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->owner = Ref<Component>(&owner);
    state->routine = std::move(routine);
    if (!state->routine) {
        Log::Error("[Routine] StartRoutine was given no routine");
        // The state is marked finished, so a wait on the returned handle can end.
        state->finished = true;
        return RoutineHandle(state);
    }
    // The current phase is passed on because a routine started during the end-of-frame pass that
    // yields EndOfFrame must wait for the next frame's pass.
    Step(*state, inEndOfFrame_);
    if (!state->finished) running_.push_back(state);
    return RoutineHandle(state);
}

void RoutineScheduler::Step(RoutineState& state, bool atEndOfFrame) {
    // Recorded before the step runs: Ready uses these two fields to keep a routine from being
    // stepped twice in one phase.
    state.stepFrame = Time::frameCount();
    state.stepAtEndOfFrame = atEndOfFrame;
    bool more = false;
    try {
        more = state.routine.MoveNext();
    } catch (const std::exception& e) {
        // A failing step ends only its own routine.
        Log::Error(std::string("[Routine] ") + e.what());
        more = false;
    } catch (...) {
        Log::Error("[Routine] A routine step failed with an unknown exception");
        more = false;
    }
    // The flag may have been set during the step itself, when the routine stopped itself or all
    // routines of its owner; its new wait is then ignored.
    if (!more || state.finished) {
        state.finished = true;
        return;
    }
    state.wait = state.routine.Current();
    // A step at scaled time 2.0 that yields 0.5 seconds resumes in the first update whose time is
    // at least 2.5.
    if (state.wait.kind() == Wait::Kind::Seconds) state.resumeAt = Time::time() + state.wait.seconds();
}

bool RoutineScheduler::Ready(const RoutineState& state, bool endOfFramePhase) const {
    const bool steppedThisFrame = state.stepFrame == Time::frameCount();
    switch (state.wait.kind()) {
        case Wait::Kind::NextFrame:
            return !endOfFramePhase && !steppedThisFrame;
        case Wait::Kind::Seconds:
            return !endOfFramePhase && !steppedThisFrame && Time::time() >= state.resumeAt;
        case Wait::Kind::Routine:
            return !endOfFramePhase && !steppedThisFrame && state.wait.routine().finished();
        case Wait::Kind::EndOfFrame:
            // A routine stepped in this frame's update may still resume at this frame's end; one
            // already stepped at the end waits for the next frame.
            return endOfFramePhase && !(steppedThisFrame && state.stepAtEndOfFrame);
    }
    return false;
}

void RoutineScheduler::ResumeUpdate() { Resume(false); }

void RoutineScheduler::ResumeEndOfFrame() {
    Resume(true);
    Compact();
}

void RoutineScheduler::Resume(bool endOfFramePhase) {
    inEndOfFrame_ = endOfFramePhase;
    // Routines started during this loop are appended and, having stepped this
    // frame, wait for a later one.
    for (std::size_t i = 0; i < running_.size(); ++i) {
        // The copied pointer keeps the state alive during the step, and the index stays usable
        // when a step starts a routine and the vector reallocates.
        std::shared_ptr<RoutineState> state = running_[i];
        if (state->finished) continue;
        if (!state->owner) {
            state->finished = true;
            continue;
        }
        // An owner on its way out takes no more steps; its destruction stops the routine.
        if (state->owner->destroyRequested()) continue;
        if (Ready(*state, endOfFramePhase)) Step(*state, endOfFramePhase);
    }
    inEndOfFrame_ = false;
}

void RoutineScheduler::Compact() {
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [](const std::shared_ptr<RoutineState>& s) { return s->finished; }),
                   running_.end());
}

// Stopping only marks the routine: it may be the one running right now, so
// its frame is released at the end of the frame.
void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (handle) handle.state()->finished = true;
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& state : running_)
        if (state->owner.object() == &owner) state->finished = true;
}

void RoutineScheduler::StopAllWhere(const std::function<bool(const Component&)>& ownerMatches) {
    for (auto& state : running_)
        if (const Component* owner = state->owner.get(); owner && ownerMatches(*owner)) state->finished = true;
}

std::size_t RoutineScheduler::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(running_.begin(), running_.end(), [](const auto& s) { return !s->finished; }));
}

void RoutineScheduler::Clear() { running_.clear(); }

RoutineHandle StartRoutine(Component& owner, Routine routine) {
    return RoutineScheduler::Of(World::Get()).Start(owner, std::move(routine));
}

void StopRoutine(const RoutineHandle& handle) { RoutineScheduler::Of(World::Get()).Stop(handle); }

void StopAllRoutines(const Component& owner) { RoutineScheduler::Of(World::Get()).StopAll(owner); }

}  // namespace engine
