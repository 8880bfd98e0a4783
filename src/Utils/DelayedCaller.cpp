/*
 * Schedules callbacks as tweens and keeps a handle to the cancellable ones in a vector that
 * belongs to the current world. Scheduling appends an entry; the kill operations scan the vector
 * by key or by callback and cancel a tween before dropping its entry.
 */
#include "Utils/DelayedCaller.h"

#include <algorithm>
#include <utility>

#include "engine/core/World.h"

namespace {
// The world's registry: its calls are the world's tweens, gone with it.
struct Registry final : engine::WorldExtension {
    std::vector<DelayedCaller::DelayedCallerTween> entries;
};
}  // namespace

std::vector<DelayedCaller::DelayedCallerTween>& DelayedCaller::tweens() {
    return engine::World::Get().Extension<Registry>().entries;
}

void DelayedCaller::DelayedCall(const void* refer, float time, engine::Action callBack, bool isLoop, bool dontKill,
                                bool ignoreTimeScale) {
    const float delay = time < 0.0f ? 0.0f : time;
    // callBack is not moved here because the registry entry below still needs it for Kill to
    // compare.
    engine::tween::Tween tween = engine::tween::Tweens::DelayedCall(delay, callBack, ignoreTimeScale);
    tween.SetLoops(isLoop ? -1 : 1);
    if (dontKill) return;
    tweens().push_back(DelayedCallerTween{refer, tween, std::move(callBack)});
}

void DelayedCaller::DelayedCall(float time, engine::Action callBack, bool isLoop, bool dontKill,
                                bool ignoreTimeScale) {
    // The key is the address of the vector object, not of its elements, so it stays the same as
    // the list grows.
    DelayedCall(&tweens(), time, std::move(callBack), isLoop, dontKill, ignoreTimeScale);
}

void DelayedCaller::KillOf(const void* refer) {
    auto& list = tweens();
    // The predicate also cancels: erase_if tests each entry once, so a match is killed before its
    // handle is erased. A null refer matches entries filed under null.
    std::erase_if(list, [refer](const DelayedCallerTween& entry) {
        if (entry.refer != refer) return false;
        entry.tween.Kill(false);
        return true;
    });
}

void DelayedCaller::KillEvery() {
    auto& list = tweens();
    for (const DelayedCallerTween& entry : list) entry.tween.Kill(false);
    list.clear();
}

void DelayedCaller::Kill(const engine::Action& callBack) {
    auto& list = tweens();
    std::erase_if(list, [&callBack](const DelayedCallerTween& entry) {
        if (!(entry.callBack == callBack)) return false;
        entry.tween.Kill(false);
        return true;
    });
}

std::size_t DelayedCaller::Count() { return tweens().size(); }
