#pragma once
// Runs started routines from the frame loop and honours their waits.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"

namespace engine {

struct RoutineState {
    Routine routine;
    Ref<Component> owner;
    Wait wait;
    float resumeAt = 0.0f;          // scaled time, for Seconds waits
    std::int64_t stepFrame = 0;     // frame of the last step
    bool stepAtEndOfFrame = false;  // the last step ran in the end-of-frame phase
    bool finished = false;
};

// One per world, made on first use; the frame loop resumes it.
class RoutineScheduler : public WorldExtension {
public:
    RoutineScheduler();
    static RoutineScheduler& Of(World& world) { return world.Extension<RoutineScheduler>(); }

    // Runs the first step now; a routine that finishes in it is never queued.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component& owner);
    // One pass for many owners (the components of a batch of destroyed objects).
    void StopAllWhere(const std::function<bool(const Component&)>& ownerMatches);

    // Frame phases.
    void ResumeUpdate();
    void ResumeEndOfFrame();

    std::size_t runningCount() const;
    void Clear();

    // The routines of components that leave the world stop with them.
    void ForgetComponents(const std::function<bool(const Component&)>& leaving) override { StopAllWhere(leaving); }
    void OnShutdown() override { Clear(); }

private:
    void Resume(bool endOfFramePhase);
    void Step(RoutineState& state, bool atEndOfFrame);
    bool Ready(const RoutineState& state, bool endOfFramePhase) const;
    void Compact();
    std::vector<std::shared_ptr<RoutineState>> running_;
    bool inEndOfFrame_ = false;
};

// Starts a routine owned by a component: its first step runs now. The
// routine stops when its owner is destroyed.
RoutineHandle StartRoutine(Component& owner, Routine routine);
void StopRoutine(const RoutineHandle& handle);
void StopAllRoutines(const Component& owner);

}  // namespace engine
