#pragma once
// Joins two pieces of deferred work into one resumable routine that runs the
// first and then the second. Each piece is a routine, a callback or a wait
// instruction. The result is started on a component like any other routine:
//
//   engine::StartRoutine(*this, CoroutineUtils::Then(engine::Wait::EndOfFrame(), engine::Action(this, &Level::Build)));
//
// Building a combined routine runs nothing and touches none of its pieces;
// everything happens in its advances, driven by the frame loop. Within one
// advance a routine piece that finishes and a callback piece run back to
// back, with no frame in between; a yielded wait (also one yielded by an
// inner routine) is handed to the frame loop unchanged.
//
// A missing routine or callback (the int callback of Repeat excepted) is
// logged as an error in the advance that would use it, and the combined
// routine ends there. A missing wait is a wait of nothing: one frame.
// Combined routines cannot be rewound: Reset() throws
// engine::UnsupportedOperation. To run a chain again, build it again.

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"

class CoroutineUtils {
public:
    CoroutineUtils() = delete;

    using IntCallback = engine::Callback<void(int)>;

    // Routine first.
    static engine::Routine Then(engine::Routine predecessor, engine::Routine successor);
    static engine::Routine Then(engine::Routine predecessor, engine::Action successor);
    static engine::Routine Then(engine::Routine predecessor, engine::Wait successor);
    // After predecessor: count times, wait interval seconds (scaled) and call
    // successor with 1, 2, ..., count. Ends with the last call; count <= 0 ends
    // with predecessor.
    static engine::Routine Repeat(engine::Routine predecessor, float interval, int count, IntCallback successor);

    // Callback first.
    static engine::Routine Then(engine::Action predecessor, engine::Routine successor);
    // Not a routine: a callback that calls predecessor, then successor, each time it is invoked.
    static engine::Action Then(engine::Action predecessor, engine::Action successor);
    static engine::Routine Then(engine::Action predecessor, engine::Wait successor);
    // As the routine form; count 0 waits one frame after predecessor and ends,
    // a negative count ends in the first advance.
    static engine::Routine Repeat(engine::Action predecessor, float interval, int count, IntCallback successor);

    // Wait first.
    static engine::Routine Then(engine::Wait predecessor, engine::Routine successor);
    static engine::Routine Then(engine::Wait predecessor, engine::Action successor);
    static engine::Routine Then(engine::Wait predecessor, engine::Wait successor);
    static engine::Routine Repeat(engine::Wait predecessor, float interval, int count, IntCallback successor);

    // After predecessor, starts coroutine on owner (so it lives and dies with
    // owner, not with whoever runs the combined routine) and waits for it to
    // finish.
    static engine::Routine ThenCoroutine(engine::Routine predecessor, engine::Component& owner,
                                         engine::Routine coroutine);
    static engine::Routine ThenCoroutine(engine::Wait predecessor, engine::Component& owner,
                                         engine::Routine coroutine);
};
