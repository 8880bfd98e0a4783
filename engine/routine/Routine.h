#pragma once
// Resumable routines. A routine runs in steps; each step ends by yielding a
// wait instruction, after which the frame loop resumes it: nothing (the next
// frame), seconds of scaled game time, the end of the current frame, or the
// end of another started routine.
//
//   engine::Routine Blink(Light* light) {
//       light->on = true;
//       co_yield engine::Wait::Seconds(0.5f);
//       light->on = false;
//   }
//   engine::StartRoutine(*component, Blink(light));
//
// Keep the yielded values named or built by a constructor (see Wait): some
// compilers mishandle braced temporaries in co_yield.

#include <coroutine>
#include <exception>
#include <memory>
#include <stdexcept>

namespace engine {

class Component;
struct RoutineState;

// Raised by Reset(): routines cannot be rewound.
class UnsupportedOperation : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The handle of a started routine; yielding it waits until that routine has finished.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool finished() const;
    explicit operator bool() const { return static_cast<bool>(state_); }
    const std::shared_ptr<RoutineState>& state() const { return state_; }
    bool operator==(const RoutineHandle& other) const { return state_ == other.state_; }

private:
    std::shared_ptr<RoutineState> state_;
};

class Wait {
public:
    enum class Kind { NextFrame, Seconds, EndOfFrame, Routine };

    Wait() = default;
    Wait(std::nullptr_t) {}
    Wait(RoutineHandle handle) : kind_(Kind::Routine), routine_(std::move(handle)) {}

    static Wait NextFrame() { return Wait(); }
    static Wait Seconds(float seconds) { return Wait(Kind::Seconds, seconds); }
    static Wait EndOfFrame() { return Wait(Kind::EndOfFrame, 0.0f); }

    Kind kind() const { return kind_; }
    float seconds() const { return seconds_; }
    const RoutineHandle& routine() const { return routine_; }

private:
    Wait(Kind kind, float seconds) : kind_(kind), seconds_(seconds) {}
    Kind kind_ = Kind::NextFrame;
    float seconds_ = 0.0f;
    RoutineHandle routine_;
};

// The interface every routine object offers: advance to the next yield
// (true, with Current() the yielded wait) or report the end (false).
class IRoutine {
public:
    virtual ~IRoutine() = default;
    virtual bool MoveNext() = 0;
    virtual const Wait& Current() const = 0;
    virtual void Reset() { throw UnsupportedOperation("routines cannot be rewound"); }
};

// A routine value: present or absent; copies share the same running routine.
// Functions returning Routine may be written as coroutines (co_yield Wait).
class Routine {
public:
    struct promise_type;

    Routine() = default;
    Routine(std::nullptr_t) {}
    explicit Routine(std::shared_ptr<IRoutine> impl) : impl_(std::move(impl)) {}
    template <class R, class = std::enable_if_t<std::is_base_of_v<IRoutine, R>>>
    Routine(std::shared_ptr<R> impl) : impl_(std::move(impl)) {}

    bool MoveNext() { return impl_->MoveNext(); }
    const Wait& Current() const { return impl_->Current(); }
    void Reset() { impl_->Reset(); }
    explicit operator bool() const { return static_cast<bool>(impl_); }
    IRoutine* get() const { return impl_.get(); }

private:
    std::shared_ptr<IRoutine> impl_;
};

namespace detail {
class CoroutineRoutine final : public IRoutine {
public:
    explicit CoroutineRoutine(std::coroutine_handle<Routine::promise_type> handle) : handle_(handle) {}
    ~CoroutineRoutine() override;
    bool MoveNext() override;
    const Wait& Current() const override;

private:
    std::coroutine_handle<Routine::promise_type> handle_;
};
}  // namespace detail

struct Routine::promise_type {
    Wait current;
    std::exception_ptr error;

    Routine get_return_object() {
        return Routine(std::make_shared<detail::CoroutineRoutine>(
            std::coroutine_handle<promise_type>::from_promise(*this)));
    }
    // Creating a routine runs nothing: the first step runs at its first advance.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(Wait wait) {
        current = std::move(wait);
        return {};
    }
    std::suspend_always yield_value(RoutineHandle handle) {
        current = Wait(std::move(handle));
        return {};
    }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
};

}  // namespace engine
