#include "Utils/CoroutineUtils.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/routine/RoutineScheduler.h"

namespace {

using engine::Action;
using engine::Routine;
using engine::Wait;
using IntCallback = CoroutineUtils::IntCallback;

// Every combined routine is a sequence of pieces run in order by one driver
// (Chain below). Within one advance the driver runs pieces until one yields:
// a piece that is done hands over to the next at once, with no frame in
// between; a yielded wait goes to the frame loop unchanged, and the next
// advance resumes the same piece.

enum class Step { Yielded, Done, Failed };

// What a piece reaches of the advance that runs it: where its yield goes and
// the error line for a missing argument.
class Advance {
public:
    Advance(const char* operation, Wait& current) : operation_(operation), current_(current) {}
    Step Yield(Wait wait) {
        current_ = std::move(wait);
        return Step::Yielded;
    }
    Step Absent(const std::string& what) const {
        engine::Log::Error(std::string("[CoroutineUtils] ") + operation_ + ": " + what + " is absent");
        return Step::Failed;
    }

private:
    const char* operation_;
    Wait& current_;
};

// An inner routine: passes on what it yields, so that the frame loop honours
// its waits as if it ran by itself; done once it has finished.
struct RoutinePiece {
    Routine routine;
    const char* role;
    Step Run(Advance& advance) {
        if (!routine) return advance.Absent(std::string("the ") + role + " routine");
        if (!routine.MoveNext()) return Step::Done;
        return advance.Yield(routine.Current());
    }
};

// A callback: called, then done at once.
struct CallbackPiece {
    Action callback;
    const char* role;
    Step Run(Advance& advance) {
        if (!callback) return advance.Absent(std::string("the ") + role + " callback");
        callback();
        return Step::Done;
    }
};

// A wait: yielded once; done on the advance after it.
struct WaitPiece {
    Wait wait;
    bool yielded = false;
    Step Run(Advance& advance) {
        if (yielded) return Step::Done;
        yielded = true;
        return advance.Yield(wait);
    }
};

// The tail of the Repeat members: count waits of interval seconds, each
// followed by one call of successor with 1, 2, ..., count; done with the
// last call (or at once when count <= 0).
struct RepeatPiece {
    float interval;
    int count;
    IntCallback successor;  // may be absent: the waits still happen
    int index = 0;
    bool waiting = false;
    Step Run(Advance& advance) {
        if (waiting) {
            if (successor) successor(index + 1);
            ++index;
        }
        if (index >= count) return Step::Done;
        waiting = true;
        return advance.Yield(Wait::Seconds(interval));  // a fresh wait for every repetition
    }
};

// Starts coroutine on owner (so it lives and dies with owner) and waits for
// it to finish.
struct FollowUpPiece {
    engine::Ref<engine::Component> owner;
    Routine coroutine;
    engine::RoutineHandle handle{};
    bool started = false;
    Step Run(Advance& advance) {
        if (!started) {
            if (!coroutine) return advance.Absent("the follow-up routine");
            if (!owner) return advance.Absent("the owner of the follow-up routine");
            handle = engine::StartRoutine(*owner, coroutine);
            started = true;
            return advance.Yield(handle);
        }
        // The frame loop resumes this routine only once the follow-up is done;
        // whoever drives it by hand earlier keeps getting the same wait.
        if (!handle.finished()) return advance.Yield(handle);
        return Step::Done;
    }
};

using Piece = std::variant<RoutinePiece, CallbackPiece, WaitPiece, RepeatPiece, FollowUpPiece>;

// The driver: runs its pieces in order, advance by advance.
template <std::size_t N>
class Chain final : public engine::IRoutine {
public:
    Chain(const char* operation, std::array<Piece, N> pieces) : operation_(operation), pieces_(std::move(pieces)) {}

    bool MoveNext() override {
        if (finished_) return false;
        try {
            Advance advance(operation_, current_);
            for (; next_ < N; ++next_) {
                const Step step = std::visit([&advance](auto& piece) { return piece.Run(advance); }, pieces_[next_]);
                if (step == Step::Yielded) return true;
                if (step == Step::Failed) return Finish();
            }
            return Finish();
        } catch (...) {
            // A piece that throws ends the combined routine with it.
            Finish();
            throw;
        }
    }
    const Wait& Current() const override { return current_; }
    void Reset() override {
        throw engine::UnsupportedOperation("[CoroutineUtils] A combined routine cannot be rewound");
    }

private:
    bool Finish() {
        finished_ = true;
        current_ = Wait();
        return false;
    }

    const char* operation_;  // names the member in error lines
    std::array<Piece, N> pieces_;
    std::size_t next_ = 0;  // the piece the next advance resumes
    bool finished_ = false;
    Wait current_;
};

template <class... Pieces>
Routine Run(const char* operation, Pieces... pieces) {
    return Routine(std::make_shared<Chain<sizeof...(Pieces)>>(
        operation, std::array<Piece, sizeof...(Pieces)>{Piece(std::move(pieces))...}));
}

// The piece for an argument of each kind.
constexpr const char* kPredecessor = "predecessor";
constexpr const char* kSuccessor = "successor";
RoutinePiece Part(Routine routine, const char* role) { return {std::move(routine), role}; }
CallbackPiece Part(Action callback, const char* role) { return {std::move(callback), role}; }
WaitPiece Part(Wait wait, const char*) { return {std::move(wait)}; }

template <class P, class S>
Routine Joined(P predecessor, S successor) {
    return Run("Then", Part(std::move(predecessor), kPredecessor), Part(std::move(successor), kSuccessor));
}
template <class P>
Routine Repeated(P predecessor, float interval, int count, IntCallback successor) {
    return Run("Repeat", Part(std::move(predecessor), kPredecessor),
               RepeatPiece{interval, count, std::move(successor)});
}
template <class P>
Routine FollowedUp(P predecessor, engine::Component& owner, Routine coroutine) {
    return Run("ThenCoroutine", Part(std::move(predecessor), kPredecessor),
               FollowUpPiece{engine::Ref<engine::Component>(&owner), std::move(coroutine)});
}

}  // namespace

Routine CoroutineUtils::Then(Routine first, Routine next) { return Joined(std::move(first), std::move(next)); }
Routine CoroutineUtils::Then(Routine first, Action next) { return Joined(std::move(first), std::move(next)); }
Routine CoroutineUtils::Then(Routine first, Wait next) { return Joined(std::move(first), std::move(next)); }
Routine CoroutineUtils::Repeat(Routine predecessor, float interval, int count, IntCallback successor) {
    return Repeated(std::move(predecessor), interval, count, std::move(successor));
}

Routine CoroutineUtils::Then(Action first, Routine next) { return Joined(std::move(first), std::move(next)); }
Action CoroutineUtils::Then(Action predecessor, Action successor) {
    // Not a routine: both callback pieces run on every call, stopping at an absent one.
    return [pieces = std::array{Part(std::move(predecessor), kPredecessor),
                                Part(std::move(successor), kSuccessor)}]() mutable {
        Wait unused;
        Advance advance("Then", unused);
        for (CallbackPiece& piece : pieces)
            if (piece.Run(advance) != Step::Done) return;
    };
}
Routine CoroutineUtils::Then(Action first, Wait next) { return Joined(std::move(first), std::move(next)); }
Routine CoroutineUtils::Repeat(Action predecessor, float interval, int count, IntCallback successor) {
    // With no repetitions at all the routine still lasts one frame after the callback.
    if (count == 0) return Run("Repeat", Part(std::move(predecessor), kPredecessor), WaitPiece{Wait::NextFrame()});
    return Repeated(std::move(predecessor), interval, count, std::move(successor));
}

Routine CoroutineUtils::Then(Wait first, Routine next) { return Joined(std::move(first), std::move(next)); }
Routine CoroutineUtils::Then(Wait first, Action next) { return Joined(std::move(first), std::move(next)); }
Routine CoroutineUtils::Then(Wait first, Wait next) { return Joined(std::move(first), std::move(next)); }
Routine CoroutineUtils::Repeat(Wait predecessor, float interval, int count, IntCallback successor) {
    return Repeated(std::move(predecessor), interval, count, std::move(successor));
}

Routine CoroutineUtils::ThenCoroutine(Routine predecessor, engine::Component& owner, Routine coroutine) {
    return FollowedUp(std::move(predecessor), owner, std::move(coroutine));
}
Routine CoroutineUtils::ThenCoroutine(Wait predecessor, engine::Component& owner, Routine coroutine) {
    return FollowedUp(std::move(predecessor), owner, std::move(coroutine));
}
