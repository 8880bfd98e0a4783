/*
 * Drives a coroutine one step per MoveNext() and destroys its frame with the owner.
 */
#include "engine/routine/Routine.h"

#include <utility>

#include "engine/routine/RoutineScheduler.h"

namespace engine {

// A handle without state counts as finished.
bool RoutineHandle::finished() const { return !state_ || state_->finished; }

namespace detail {

CoroutineRoutine::~CoroutineRoutine() {
    if (handle_) handle_.destroy();
}

bool CoroutineRoutine::MoveNext() {
    if (!handle_ || handle_.done()) return false;
    handle_.resume();
    if (handle_.promise().error) {
        // Taken out of the promise before rethrowing, so the error reaches the caller only once.
        std::exception_ptr error = std::exchange(handle_.promise().error, nullptr);
        std::rethrow_exception(error);
    }
    return !handle_.done();
}

const Wait& CoroutineRoutine::Current() const { return handle_.promise().current; }

}  // namespace detail
}  // namespace engine
