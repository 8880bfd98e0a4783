#pragma once
// The tweening library: values animated over time through a getter and a
// setter, sequences of them, delayed calls, eases, loops and kill-by-target.
//
// Tweens and sequences live in preallocated pools and are reached through
// small value handles ({slot, generation}). A handle stays safe after its
// tween has ended: every operation on it is then a no-op and IsActive() is
// false, even once the slot has been recycled for another tween.
//
// Timing: Update runs once per frame in the world's tween phase. A tween
// created during a frame takes part in that frame's update with zero elapsed
// time (it starts and reads its start value there) and advances by the
// frame's delta from the next frame on. A tween created inside a tween
// callback starts in the next update. A cycle is complete once its elapsed
// time reaches the duration within 1e-5 s.
//
// Liveness: a tween reaches its getter and setter only while its owner and
// its target are alive and not destroyed. Once Destroy has been called on
// either (or on an object above it) the tween is killed quietly at its next
// start or write (the whole sequence, for a tween inside one), although the
// object lasts to the end of the frame. An object that disappeared under a
// running tween (DestroyImmediate) kills it quietly in safe mode, with one
// error line otherwise. An absent owner or target means "no object" and
// never dies. Delayed calls write nothing and are not affected.
// Callbacks bound to a member of an Object do nothing once that object has
// been destroyed (see Callback.h); a delayed call bound so is then dropped
// when its delay runs out, without firing its own callbacks.

#include <cstdint>
#include <functional>

#include "engine/core/Callback.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {
class Transform;
}

namespace engine::tween {

// Restart: every cycle runs from the start value to the end value.
// Yoyo: odd cycles run backwards and retrace the forward motion exactly.
enum class LoopType { Restart, Yoyo };

namespace detail {
class TweenSystem;
// What a transform shortcut animates.
enum class Channel { Position, LocalPosition, LocalY, LocalScale, Rotation, LocalRotation };
}  // namespace detail

// Handle of a tween or a delayed call. Chainable setters return the handle.
class Tween {
public:
    Tween() = default;

    Tween SetEase(Ease ease) const;
    // loops counts cycles in total; -1 (any negative) loops forever, 0 counts as 1.
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // The object that Tweens::Kill(target) finds this tween by; null for none.
    Tween SetTarget(const Object* target) const;
    // After the last cycle, once the tween has ended (IsActive() is already false).
    Tween OnComplete(Action callback) const;
    // After every cycle, the last one included.
    Tween OnStepComplete(Action callback) const;
    // true: advance by unscaled real time, unaffected by the time scale.
    Tween SetUpdate(bool ignoreTimeScale) const;

    // Ends the tween. With complete, it first jumps to its end value (the start
    // value for a yoyo with an even number of cycles), a delayed call fires its
    // callback, and OnComplete fires.
    void Kill(bool complete = false) const;
    void Complete() const { Kill(true); }
    bool IsActive() const;

    // Read-only state; defaults for a dead handle.
    float duration() const;
    int loops() const;
    int completedLoops() const;
    const Object* target() const;
    Ease ease() const;

    bool operator==(const Tween&) const = default;

private:
    friend class detail::TweenSystem;
    Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;  // 0 never names a live tween
};

// Handle of a sequence: steps played one after the other on one timeline.
// Steps are added before the sequence's first update; a sequence that has
// started takes no more steps.
class Sequence {
public:
    Sequence() = default;

    // The tween is driven by the sequence from now on (no longer updated by
    // itself), placed after the steps already there. Its loops count (forever
    // counts as one cycle) and its start value is read when the timeline
    // first reaches it; restart loops of the sequence replay it from there.
    Sequence Append(Tween tween) const;
    Sequence AppendInterval(float interval) const;
    Sequence AppendCallback(Action callback) const;
    Sequence SetLoops(int loops, LoopType type = LoopType::Restart) const;
    Sequence SetTarget(const Object* target) const;
    Sequence OnComplete(Action callback) const;
    Sequence OnStepComplete(Action callback) const;
    Sequence SetUpdate(bool ignoreTimeScale) const;

    // Kills the sequence and the tweens in it; with complete, the tweens first
    // jump to their end values and OnComplete fires.
    void Kill(bool complete = false) const;
    void Complete() const { Kill(true); }
    bool IsActive() const;

    float duration() const;  // one cycle
    int completedLoops() const;
    const Object* target() const;

    bool operator==(const Sequence&) const = default;

private:
    friend class detail::TweenSystem;
    Sequence(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

class Tweens {
public:
    static constexpr int kDefaultTweenCapacity = 200;
    static constexpr int kDefaultSequenceCapacity = 50;

    // A float from its current value (read at start) to endValue over duration
    // seconds, with the default ease (OutQuad).
    static Tween To(Ref<Object> owner, std::function<float()> getter, std::function<void(float)> setter,
                    float endValue, float duration);
    // The same for a vector, component by component.
    static Tween To(Ref<Object> owner, std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                    Vector3 endValue, float duration);
    static ::engine::tween::Sequence Sequence();
    // Fires callback at the end of each cycle of one delay (SetLoops(-1): every
    // delay seconds), then ends. A negative delay counts as 0.
    static Tween DelayedCall(float delay, Action callback, bool ignoreTimeScale = false);

    // Kills the tweens and sequences whose target is target (not the tweens
    // inside sequences); returns how many. A null target finds nothing.
    static int Kill(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);

    // Preallocates the pools (they never shrink here). Going past the capacity
    // grows a pool and logs one warning line.
    static void SetCapacity(int tweens, int sequences);
    static int tweenCapacity();
    static int sequenceCapacity();
    // Live tweens (delayed calls and tweens inside sequences included) and sequences.
    static int activeTweens();
    static int activeSequences();

    static bool safeMode();
    static void set_safeMode(bool on);

    // Once per frame, from the world's tween phase.
    static void Update(float scaledDelta, float unscaledDelta);
    // Kills everything and restores the defaults (safe mode on, default capacity).
    static void Reset();

    // For the transform shortcuts (Shortcuts.h).
    static Tween ToTransform(Transform& transform, detail::Channel channel, Vector3 endValue, float duration);
};

}  // namespace engine::tween
