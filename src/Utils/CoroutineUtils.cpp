#include "Utils/CoroutineUtils.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace {

using engine::Action;
using engine::Routine;
using engine::Wait;
using IntCallback = CoroutineUtils::IntCallback;

// Shared by every combined routine: the step counter, the current value and
// the three moves (drive an inner routine, yield a wait, finish).
class CombinedRoutine : public engine::IRoutine {
public:
    bool MoveNext() final {
        if (step_ == kFinished) return false;
        try {
            return Advance();
        } catch (...) {
            // A piece that throws ends the combined routine with it.
            Finish();
            throw;
        }
    }
    const Wait& Current() const final { return current_; }
    void Reset() final { throw engine::UnsupportedOperation("[CoroutineUtils] A combined routine cannot be rewound"); }

protected:
    static constexpr int kNotStarted = 0;
    static constexpr int kFinished = -1;

    // One advance from the current step; true with current_ set when it yields.
    virtual bool Advance() = 0;

    bool Yield(Wait wait) {
        current_ = std::move(wait);
        return true;
    }
    bool Finish() {
        step_ = kFinished;
        current_ = Wait();
        return false;
    }
    bool Absent(const char* operation, const char* what) {
        engine::Log::Error(std::string("[CoroutineUtils] ") + operation + ": " + what + " is absent");
        return Finish();
    }
    // Advances an inner routine and passes on what it yields, so that the
    // frame loop honours its waits as if it ran by itself. False once it has finished.
    bool Drive(Routine& routine) {
        if (!routine.MoveNext()) return false;
        current_ = routine.Current();
        return true;
    }

    int step_ = kNotStarted;
    Wait current_;
};

// The tail shared by the Repeat members: count waits of interval seconds,
// each followed by one call of successor with 1, 2, ..., count.
class RepeatRoutine : public CombinedRoutine {
public:
    RepeatRoutine(float interval, int count, IntCallback successor)
        : interval(interval), successor(std::move(successor)), count(count) {}

    float interval;
    IntCallback successor;  // may be absent: the waits still happen
    int count;

protected:
    static constexpr int kRepeating = 100;

    bool BeginRepeat() {
        index_ = 0;
        return NextRepetition();
    }
    bool NextRepetition() {
        if (index_ >= count) return Finish();
        step_ = kRepeating;
        return Yield(Wait::Seconds(interval));  // a fresh wait for every repetition
    }
    bool Repetition() {
        if (successor) successor(index_ + 1);
        ++index_;
        return NextRepetition();
    }

private:
    int index_ = 0;
};

// ---- routine first -------------------------------------------------------

class RoutineThenRoutine final : public CombinedRoutine {
public:
    RoutineThenRoutine(Routine predecessor, Routine successor)
        : predecessor(std::move(predecessor)), successor(std::move(successor)) {}
    Routine predecessor;
    Routine successor;

private:
    enum { kInPredecessor = 1, kInSuccessor };
    bool Advance() override {
        switch (step_) {
            case kNotStarted:
                if (!predecessor) return Absent("Then", "the predecessor routine");
                step_ = kInPredecessor;
                [[fallthrough]];
            case kInPredecessor:
                if (Drive(predecessor)) return true;
                if (!successor) return Absent("Then", "the successor routine");
                step_ = kInSuccessor;
                [[fallthrough]];
            case kInSuccessor:
                if (Drive(successor)) return true;
                return Finish();
        }
        return Finish();
    }
};

class RoutineThenCallback final : public CombinedRoutine {
public:
    RoutineThenCallback(Routine predecessor, Action successor)
        : predecessor(std::move(predecessor)), successor(std::move(successor)) {}
    Routine predecessor;
    Action successor;

private:
    enum { kInPredecessor = 1 };
    bool Advance() override {
        switch (step_) {
            case kNotStarted:
                if (!predecessor) return Absent("Then", "the predecessor routine");
                step_ = kInPredecessor;
                [[fallthrough]];
            case kInPredecessor:
                if (Drive(predecessor)) return true;
                if (!successor) return Absent("Then", "the successor callback");
                successor();
                return Finish();
        }
        return Finish();
    }
};

class RoutineThenWait final : public CombinedRoutine {
public:
    RoutineThenWait(Routine predecessor, Wait successor)
        : predecessor(std::move(predecessor)), successor(std::move(successor)) {}
    Routine predecessor;
    Wait successor;

private:
    enum { kInPredecessor = 1, kAfterSuccessor };
    bool Advance() override {
        switch (step_) {
            case kNotStarted:
                if (!predecessor) return Absent("Then", "the predecessor routine");
                step_ = kInPredecessor;
                [[fallthrough]];
            case kInPredecessor:
                if (Drive(predecessor)) return true;
                step_ = kAfterSuccessor;
                return Yield(successor);
            case kAfterSuccessor:
                return Finish();
        }
        return Finish();
    }
};

class RoutineRepeat final : public RepeatRoutine {
public:
    RoutineRepeat(Routine predecessor, float interval, int count, IntCallback successor)
        : RepeatRoutine(interval, count, std::move(successor)), predecessor(std::move(predecessor)) {}
    Routine predecessor;

private:
    enum { kInPredecessor = 1 };
    bool Advance() override {
        switch (step_) {
            case kNotStarted:
                if (!predecessor) return Absent("Repeat", "the predecessor routine");
                step_ = kInPredecessor;
                [[fallthrough]];
            case kInPredecessor:
                if (Drive(predecessor)) return true;
                return BeginRepeat();
            case kRepeating:
                return Repetition();
        }
        return Finish();
    }
};

// ---- callback first ------------------------------------------------------

class CallbackThenRoutine final : public CombinedRoutine {
public:
    CallbackThenRoutine(Action predecessor, Routine successor)
        : predecessor(std::move(predecessor)), successor(std::move(successor)) {}
    Action predecessor;
    Routine successor;

private:
    enum { kInSuccessor = 1 };
    bool Advance() override {
        switch (step_) {
            case kNotStarted:
                if (!predecessor) return Absent("Then", "the predecessor callback");
                predecessor();
                if (!successor) return Absent("Then", "the successor routine");
                step_ = kInSuccessor;
                [[fallthrough]];
            case kInSuccessor:
                if (Drive(successor)) return true;
                return Finish();
        }
        return Finish();
    }
};

class CallbackThenWait final : public CombinedRoutine {
public:
    CallbackThenWait(Action predecessor, Wait successor)
        : predecessor(std::move(predecessor)), successor(std::move(successor)) {}
    Action predecessor;
    Wait successor;

private:
    enum { kAfterSuccessor = 1 };
    bool Advance() override {
        switch (step_) {
            case kNotStarted:
                if (!predecessor) return Absent("Then", "the predecessor callback");
                predecessor();
                step_ = kAfterSuccessor;
                return Yield(successor);
            case kAfterSuccessor:
                return Finish();
        }
        return Finish();
    }
};

class CallbackRepeat final : public RepeatRoutine {
public:
    CallbackRepeat(Action predecessor, float interval, int count, IntCallback successor)
        : RepeatRoutine(interval, count, std::move(successor)), predecessor(std::move(predecessor)) {}
    Action predecessor;

private:
    enum { kAfterOneFrame = 1 };
    bool Advance() override {
        switch (step_) {
            case kNotStarted:
                if (!predecessor) return Absent("Repeat", "the predecessor callback");
                predecessor();
                if (count == 0) {
                    // No repetitions: the routine still lasts one frame.
                    step_ = kAfterOneFrame;
                    return Yield(Wait::NextFrame());
                }
                return BeginRepeat();
            case kAfterOneFrame:
                return Finish();
            case kRepeating:
                return Repetition();
        }
        return Finish();
    }
};

// ---- wait first ----------------------------------------------------------

class WaitThenRoutine final : public CombinedRoutine {
public:
    WaitThenRoutine(Wait predecessor, Routine successor)
        : predecessor(std::move(predecessor)), successor(std::move(successor)) {}
    Wait predecessor;
    Routine successor;

private:
    enum { kAfterPredecessor = 1, kInSuccessor };
    bool Advance() override {
        switch (step_) {
            case kNotStarted:
                step_ = kAfterPredecessor;
                return Yield(predecessor);
            case kAfterPredecessor:
                if (!successor) return Absent("Then", "the successor routine");
                step_ = kInSuccessor;
                [[fallthrough]];
            case kInSuccessor:
                if (Drive(successor)) return true;
                return Finish();
        }
        return Finish();
    }
};

class WaitThenCallback final : public CombinedRoutine {
public:
    WaitThenCallback(Wait predecessor, Action successor)
        : predecessor(std::move(predecessor)), successor(std::move(successor)) {}
    Wait predecessor;
    Action successor;

private:
    enum { kAfterPredecessor = 1 };
    bool Advance() override {
        switch (step_) {
            case kNotStarted:
                step_ = kAfterPredecessor;
                return Yield(predecessor);
            case kAfterPredecessor:
                if (!successor) return Absent("Then", "the successor callback");
                successor();
                return Finish();
        }
        return Finish();
    }
};

class WaitThenWait final : public CombinedRoutine {
public:
    WaitThenWait(Wait predecessor, Wait successor)
        : predecessor(std::move(predecessor)), successor(std::move(successor)) {}
    Wait predecessor;
    Wait successor;

private:
    enum { kAfterPredecessor = 1, kAfterSuccessor };
    bool Advance() override {
        switch (step_) {
            case kNotStarted:
                step_ = kAfterPredecessor;
                return Yield(predecessor);
            case kAfterPredecessor:
                step_ = kAfterSuccessor;
                return Yield(successor);
            case kAfterSuccessor:
                return Finish();
        }
        return Finish();
    }
};

class WaitRepeat final : public RepeatRoutine {
public:
    WaitRepeat(Wait predecessor, float interval, int count, IntCallback successor)
        : RepeatRoutine(interval, count, std::move(successor)), predecessor(std::move(predecessor)) {}
    Wait predecessor;

private:
    enum { kAfterPredecessor = 1 };
    bool Advance() override {
        switch (step_) {
            case kNotStarted:
                step_ = kAfterPredecessor;
                return Yield(predecessor);
            case kAfterPredecessor:
                return BeginRepeat();
            case kRepeating:
                return Repetition();
        }
        return Finish();
    }
};

// ---- follow-up started on another component -----------------------------

// The part shared by both ThenCoroutine members once their predecessor is done.
class FollowUpRoutine : public CombinedRoutine {
public:
    FollowUpRoutine(engine::Component& owner, Routine coroutine) : owner(&owner), coroutine(std::move(coroutine)) {}
    engine::Ref<engine::Component> owner;
    Routine coroutine;

protected:
    static constexpr int kWaitingForFollowUp = 100;

    bool StartFollowUp() {
        if (!coroutine) return Absent("ThenCoroutine", "the follow-up routine");
        if (!owner) return Absent("ThenCoroutine", "the owner of the follow-up routine");
        handle_ = owner->StartRoutine(coroutine);
        step_ = kWaitingForFollowUp;
        return Yield(handle_);
    }
    bool AwaitFollowUp() {
        // The frame loop resumes this routine only once the follow-up is done;
        // whoever drives it by hand earlier keeps getting the same wait.
        if (!handle_.finished()) return Yield(handle_);
        return Finish();
    }

private:
    engine::RoutineHandle handle_;
};

class RoutineThenCoroutine final : public FollowUpRoutine {
public:
    RoutineThenCoroutine(Routine predecessor, engine::Component& owner, Routine coroutine)
        : FollowUpRoutine(owner, std::move(coroutine)), predecessor(std::move(predecessor)) {}
    Routine predecessor;

private:
    enum { kInPredecessor = 1 };
    bool Advance() override {
        switch (step_) {
            case kNotStarted:
                if (!predecessor) return Absent("ThenCoroutine", "the predecessor routine");
                step_ = kInPredecessor;
                [[fallthrough]];
            case kInPredecessor:
                if (Drive(predecessor)) return true;
                return StartFollowUp();
            case kWaitingForFollowUp:
                return AwaitFollowUp();
        }
        return Finish();
    }
};

class WaitThenCoroutine final : public FollowUpRoutine {
public:
    WaitThenCoroutine(Wait predecessor, engine::Component& owner, Routine coroutine)
        : FollowUpRoutine(owner, std::move(coroutine)), predecessor(std::move(predecessor)) {}
    Wait predecessor;

private:
    enum { kAfterPredecessor = 1 };
    bool Advance() override {
        switch (step_) {
            case kNotStarted:
                step_ = kAfterPredecessor;
                return Yield(predecessor);
            case kAfterPredecessor:
                return StartFollowUp();
            case kWaitingForFollowUp:
                return AwaitFollowUp();
        }
        return Finish();
    }
};

template <class R, class... Args>
Routine Make(Args&&... args) {
    return Routine(std::make_shared<R>(std::forward<Args>(args)...));
}

}  // namespace

Routine CoroutineUtils::Then(Routine predecessor, Routine successor) {
    return Make<RoutineThenRoutine>(std::move(predecessor), std::move(successor));
}
Routine CoroutineUtils::Then(Routine predecessor, Action successor) {
    return Make<RoutineThenCallback>(std::move(predecessor), std::move(successor));
}
Routine CoroutineUtils::Then(Routine predecessor, Wait successor) {
    return Make<RoutineThenWait>(std::move(predecessor), std::move(successor));
}
Routine CoroutineUtils::Repeat(Routine predecessor, float interval, int count, IntCallback successor) {
    return Make<RoutineRepeat>(std::move(predecessor), interval, count, std::move(successor));
}

Routine CoroutineUtils::Then(Action predecessor, Routine successor) {
    return Make<CallbackThenRoutine>(std::move(predecessor), std::move(successor));
}
Action CoroutineUtils::Then(Action predecessor, Action successor) {
    return Action([predecessor = std::move(predecessor), successor = std::move(successor)] {
        if (!predecessor) {
            engine::Log::Error("[CoroutineUtils] Then: the predecessor callback is absent");
            return;
        }
        predecessor();
        if (!successor) {
            engine::Log::Error("[CoroutineUtils] Then: the successor callback is absent");
            return;
        }
        successor();
    });
}
Routine CoroutineUtils::Then(Action predecessor, Wait successor) {
    return Make<CallbackThenWait>(std::move(predecessor), std::move(successor));
}
Routine CoroutineUtils::Repeat(Action predecessor, float interval, int count, IntCallback successor) {
    return Make<CallbackRepeat>(std::move(predecessor), interval, count, std::move(successor));
}

Routine CoroutineUtils::Then(Wait predecessor, Routine successor) {
    return Make<WaitThenRoutine>(std::move(predecessor), std::move(successor));
}
Routine CoroutineUtils::Then(Wait predecessor, Action successor) {
    return Make<WaitThenCallback>(std::move(predecessor), std::move(successor));
}
Routine CoroutineUtils::Then(Wait predecessor, Wait successor) {
    return Make<WaitThenWait>(std::move(predecessor), std::move(successor));
}
Routine CoroutineUtils::Repeat(Wait predecessor, float interval, int count, IntCallback successor) {
    return Make<WaitRepeat>(std::move(predecessor), interval, count, std::move(successor));
}

Routine CoroutineUtils::ThenCoroutine(Routine predecessor, engine::Component& owner, Routine coroutine) {
    return Make<RoutineThenCoroutine>(std::move(predecessor), owner, std::move(coroutine));
}
Routine CoroutineUtils::ThenCoroutine(Wait predecessor, engine::Component& owner, Routine coroutine) {
    return Make<WaitThenCoroutine>(std::move(predecessor), owner, std::move(coroutine));
}
