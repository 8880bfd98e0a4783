#pragma once
// Callbacks run after a delay, on the tweening library's delayed calls, with
// a registry of the scheduled calls so that they can be cancelled in bulk:
// every call filed under one reference object, every call that fires one
// callback, or every call at once. The game cancels all pending calls at each
// change of its state, so nothing scheduled for one state fires into the next.
//
// A registry entry outlives its call: it stays after the call has fired and
// only the kill operations remove entries.

#include <cstddef>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/tween/Tweens.h"

class DelayedCaller {
public:
    DelayedCaller() = delete;

    struct DelayedCallerTween {
        const void* refer = nullptr;      // the key the call is filed under; compared by identity
        engine::tween::Tween tween;       // the delayed call
        engine::Action callBack;          // what it fires, for Kill(callBack)
    };

    // Fires callBack after time seconds (a negative time counts as 0): once,
    // or every time seconds with isLoop. Scaled game time, or real time with
    // ignoreTimeScale. Filed under refer unless dontKill, in which case no
    // kill operation reaches it.
    static void DelayedCall(const void* refer, float time, engine::Action callBack, bool isLoop = false,
                            bool dontKill = false, bool ignoreTimeScale = false);
    // The same, filed under the registry's own key (only KillEvery and Kill reach it).
    static void DelayedCall(float time, engine::Action callBack, bool isLoop = false, bool dontKill = false,
                            bool ignoreTimeScale = false);

    // Cancels (without firing) and removes every entry filed under refer.
    static void KillOf(const void* refer);
    // Cancels every entry and empties the registry.
    static void KillEvery();
    // Cancels and removes every entry whose call fires callBack (the same
    // function on the same object).
    static void Kill(const engine::Action& callBack);

    // Registry entries, fired calls included. The registry is the world's:
    // a new world starts with none.
    static std::size_t Count();

private:
    static std::vector<DelayedCallerTween>& tweens();
};
