/*
 * Exercises the tween library end to end: timing, loops, callbacks, kills, owner lifetime, slot
 * reuse and the transform shortcuts. A tween is created through a factory, configured by chained
 * setters, started by the next update, which reads its start value, and ended by reaching its end,
 * by a kill or by the loss of its owner or target. Handles can still be queried afterwards and
 * report inactive. The library's state is static, so tests that loop over cases reset it between
 * them. Time is advanced by hand through Step, Trace or Update, and in one test by the engine's
 * frame loop.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/loop/FrameLoop.h"
#include "engine/tween/Shortcuts.h"

namespace {

using engine::Action;
using engine::Vector3;
using engine::tween::Ease;
using engine::tween::LoopType;
using engine::tween::Tween;
using engine::tween::Tweens;
using tween_test::TweenTest;

// Values seen after each of a number of updates.
template <class F>
std::vector<float> Trace(int updates, float dt, F read) {
    // The first sample follows an update that counts no time, so out[i] is the value at i x dt.
    // Both clocks advance together, hence dt twice.
    std::vector<float> out;
    for (int i = 0; i < updates; ++i) {
        Tweens::Update(dt, dt);
        out.push_back(read());
    }
    return out;
}

void ExpectTrace(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& name) {
    // Guards the indexing below. ASSERT leaves this helper but not the calling test, which goes on
    // with its remaining checks.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << name << " #" << i;
}

TEST_F(TweenTest, ReadsItsStartAtTheFirstUpdateAndLandsExactlyOnTheEnd) {
    float v = 0.0f;
    int completes = 0;
    const Tween t = FloatTo(v, 10.0f, 1.0f).OnComplete([&] { ++completes; });
    v = 2.0f;  // changed after creation: the start is read when the tween starts
    Step(1, 0.5f);
    EXPECT_EQ(v, 2.0f);  // first update: zero elapsed
    EXPECT_TRUE(t.IsActive());
    Step(1, 0.5f);
    EXPECT_FLOAT_EQ(v, 6.0f);
    Step(1, 0.5f);
    EXPECT_EQ(v, 10.0f);
    EXPECT_FALSE(t.IsActive());
    Step(3);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(v, 10.0f);
}

TEST_F(TweenTest, OutQuadIsTheDefaultEase) {
    float v = 0.0f;
    // Built with To directly, because FloatTo sets a linear ease and would hide the default.
    const Tween t = Tweens::To(nullptr, [&] { return v; }, [&](float x) { v = x; }, 4.0f, 1.0f);
    EXPECT_EQ(t.ease(), Ease::OutQuad);
    Step(1, 0.5f);
    Step(1, 0.5f);
    EXPECT_FLOAT_EQ(v, 3.0f);  // 4 x (1 - 0.25)
}

TEST_F(TweenTest, ACycleEndsAtTheFirstUpdateWhoseTimeReachesIt) {
    // Updates counted from the one in the frame of creation, which counts no time.
    struct Case { const char* name; float delay; float dt; int firesAtUpdate; };
    // At update n, n - 1 steps have been counted: 0.1 s takes five steps of 0.02, so update 6;
    // 0.05 s is passed at 0.06, so update 4. Adding 0.01 ten times in float must not slip to
    // update 12.
    const Case cases[] = {
        {"five 0.02 s frames complete 0.1 s", 0.1f, 0.02f, 6},
        {"ten 0.01 s frames complete 0.1 s", 0.1f, 0.01f, 11},
        {"0.05 s after three 0.02 s frames", 0.05f, 0.02f, 4},
        {"no delay", 0.0f, 0.02f, 1},
        {"a negative delay counts as none", -1.0f, 0.02f, 1},
    };
    for (const Case& c : cases) {
        // A tween left over from the previous case would hold references to locals that are gone,
        // so the library is emptied first.
        Tweens::Reset();
        int fired = 0, firedAt = 0;
        Tweens::DelayedCall(c.delay, [&] { ++fired; });
        // The limit of 20 ends the search when nothing fires; firedAt then stays 0 and fails the
        // check.
        for (int update = 1; update <= 20 && fired == 0; ++update) {
            Step(1, c.dt);
            if (fired) firedAt = update;
        }
        EXPECT_EQ(firedAt, c.firesAtUpdate) << c.name;
        Step(5, c.dt);
        EXPECT_EQ(fired, 1) << c.name;
        EXPECT_EQ(Tweens::activeTweens(), 0) << c.name;
    }
}

TEST_F(TweenTest, AZeroDurationTweenCompletesInTheUpdateInWhichItStarts) {
    float v = 1.0f;
    int completes = 0;
    const Tween t = FloatTo(v, 5.0f, 0.0f).OnComplete([&] { ++completes; });
    // Even a zero duration waits for an update: creation itself writes nothing.
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(v, 1.0f);
    Step();
    EXPECT_EQ(v, 5.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, ATweenCreatedInACallbackStartsInTheNextUpdate) {
    float v = 0.0f;
    int innerFired = 0;
    Tweens::DelayedCall(0.0f, [&] {
        FloatTo(v, 10.0f, 0.0f);
        // A tween made inside an update gets the full time of the next one, unlike one made
        // between updates: 0.02 s in the second update, 0.04 s in the third.
        Tweens::DelayedCall(0.04f, [&] { ++innerFired; });
    });
    Step();  // the outer call fires; what it made waits
    EXPECT_EQ(v, 0.0f);
    Step();  // both start; the delayed call already counts this update's time
    EXPECT_EQ(v, 10.0f);
    EXPECT_EQ(innerFired, 0);
    Step();  // 0.04 s after the update in which it was made
    EXPECT_EQ(innerFired, 1);
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    struct Case { const char* name; int loops; LoopType type; std::vector<float> values; int steps; };
    // Samples at 0, 0.05 and so on to 0.35 s. A restart cycle that ends at 0.1 s already shows the
    // next cycle's start, 0, while the last one rests on its end value 1. A yoyo turns without a
    // jump; three cycles end on 1, two on 0.
    const Case cases[] = {
        {"restart x3", 3, LoopType::Restart, {0, 0.5f, 0, 0.5f, 0, 0.5f, 1, 1}, 3},
        {"yoyo x3", 3, LoopType::Yoyo, {0, 0.5f, 1, 0.5f, 0, 0.5f, 1, 1}, 3},
        {"yoyo x2 ends where it began", 2, LoopType::Yoyo, {0, 0.5f, 1, 0.5f, 0, 0, 0, 0}, 2},
        {"zero loops count as one", 0, LoopType::Restart, {0, 0.5f, 1, 1, 1, 1, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        Tweens::Reset();
        float v = 0.0f;
        int steps = 0, completes = 0;
        FloatTo(v, 1.0f, 0.1f)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completes; });
        ExpectTrace(Trace(8, 0.05f, [&] { return v; }), c.values, c.name);
        EXPECT_EQ(steps, c.steps) << c.name;
        EXPECT_EQ(completes, 1) << c.name;  // once, after the last cycle
    }
}

TEST_F(TweenTest, InfiniteLoopsNeverComplete) {
    float v = 0.0f;
    int steps = 0, completes = 0;
    const Tween t = FloatTo(v, 1.0f, 0.1f)
                        .SetLoops(-1, LoopType::Yoyo)
                        .OnStepComplete([&] { ++steps; })
                        .OnComplete([&] { ++completes; });
    Step(1 + 50, 0.02f);  // one second: ten cycles
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(t.IsActive());
    EXPECT_NEAR(v, 0.0f, 1e-4f);  // an even number of cycles: back at the start
}

TEST_F(TweenTest, AYoyoRetracesItsEasedMotion) {
    float v = 0.0f;
    FloatTo(v, 1.0f, 1.0f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
    const std::vector<float> values = Trace(21, 0.1f, [&] { return v; });
    // values[i] is at time 0.1 i; the backward cycle mirrors the forward one.
    for (int i = 1; i < 10; ++i) EXPECT_NEAR(values[10 + i], values[10 - i], 1e-4f) << i;
    // 0.3 x (2 - 0.3) = 0.51. The way back is the same curve played in reverse, giving 0.91 at 1.3
    // s; a fresh OutQuad from 1 to 0 would give 0.49 there.
    EXPECT_NEAR(values[3], 0.51f, 1e-4f);  // OutQuad at 0.3
    EXPECT_EQ(values[20], 0.0f);
}

TEST_F(TweenTest, IgnoringTheTimeScaleAdvancesByRealTime) {
    float scaled = 0.0f, unscaled = 0.0f;
    FloatTo(scaled, 1.0f, 0.1f);
    FloatTo(unscaled, 1.0f, 0.1f).SetUpdate(true);
    int fired = 0;
    Tweens::DelayedCall(0.1f, [&] { ++fired; }, true);
    // Five counted steps of 0.02 s reach 0.1 s on the real clock while the scaled clock stands
    // still.
    for (int i = 0; i < 6; ++i) Tweens::Update(0.0f, 0.02f);  // time scale 0
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_EQ(fired, 1);
}

TEST_F(TweenTest, KillByTarget) {
    engine::GameObject* a = engine::World::Get().CreateGameObject("a");
    engine::GameObject* b = engine::World::Get().CreateGameObject("b");
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    int completes = 0;
    const Action count = [&] { ++completes; };
    const Tween tx = FloatTo(x, 1.0f, 1.0f).SetTarget(a).OnComplete(count);
    const Tween ty = FloatTo(y, 1.0f, 1.0f).SetTarget(a).SetLoops(2, LoopType::Yoyo).OnComplete(count);
    const Tween tz = FloatTo(z, 1.0f, 1.0f).SetTarget(b).OnComplete(count);
    // The target is set on the sequence and not on the tween inside it, so the sequence counts as
    // one kill and takes that tween with it.
    const auto seq = Tweens::Sequence().Append(FloatTo(w, 1.0f, 1.0f)).SetTarget(a).OnComplete(count);
    // One of the two updates counts, so the linear tweens to 1 stand at 0.25.
    Step(2, 0.25f);

    EXPECT_EQ(Tweens::Kill(nullptr), 0);
    EXPECT_EQ(Tweens::Kill(a), 3);
    EXPECT_FALSE(tx.IsActive());
    EXPECT_FALSE(ty.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_TRUE(tz.IsActive());
    EXPECT_EQ(completes, 0);  // killed without completing: values stay where they were
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_FLOAT_EQ(w, 0.25f);
    EXPECT_EQ(Tweens::Kill(a), 0);
    Step();
    EXPECT_FLOAT_EQ(x, 0.25f);

    // With complete: jump to the end (a two-cycle yoyo ends at its start), then OnComplete.
    const Tween ux = FloatTo(x, 5.0f, 1.0f).SetTarget(a).OnComplete(count);
    const Tween uy = FloatTo(y, 7.0f, 1.0f).SetTarget(a).SetLoops(2, LoopType::Yoyo).OnComplete(count);
    const auto useq = Tweens::Sequence().Append(FloatTo(w, 9.0f, 1.0f)).SetTarget(a).OnComplete(count);
    const float yStart = y;
    EXPECT_EQ(Tweens::Kill(a, true), 3);  // not started yet: they start, then complete
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, yStart);
    EXPECT_EQ(w, 9.0f);
    EXPECT_EQ(completes, 3);
    EXPECT_FALSE(ux.IsActive() || uy.IsActive() || useq.IsActive());
    EXPECT_EQ(Tweens::KillAll(), 1);
    EXPECT_FALSE(tz.IsActive());
}

TEST_F(TweenTest, CompletingADelayedCallFiresItOnce) {
    int fired = 0, completes = 0;
    const Tween call = Tweens::DelayedCall(5.0f, [&] { ++fired; }).OnComplete([&] { ++completes; });
    const Tween quiet = Tweens::DelayedCall(5.0f, [&] { ++fired; });
    // Completing runs the call's callback as well as OnComplete, while a kill runs neither; the
    // updates that follow show that nothing fires again.
    call.Complete();
    quiet.Kill();
    Step(3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, ATweenWhoseOwnerIsDestroyedIsKilled) {
    enum class Kind { Float, InSequence, Shortcut };
    struct Case { const char* name; bool safeMode; Kind kind; std::size_t errorLines; };
    // Safe mode drops the tween silently, the unsafe mode logs one line; in both the tween ends
    // without OnComplete.
    const Case cases[] = {
        {"safe mode, tween", true, Kind::Float, 0},
        {"safe mode, sequence", true, Kind::InSequence, 0},
        {"safe mode, transform shortcut", true, Kind::Shortcut, 0},
        {"unsafe, tween", false, Kind::Float, 1},
        {"unsafe, sequence", false, Kind::InSequence, 1},
        {"unsafe, transform shortcut", false, Kind::Shortcut, 1},
    };
    for (const Case& c : cases) {
        engine::FrameLoop::Reset();
        Tweens::Reset();
        errors.clear();
        // Must follow Reset, which turns safe mode back on.
        Tweens::set_safeMode(c.safeMode);
        engine::GameObject* go = engine::World::Get().CreateGameObject("x");
        float v = 0.0f, other = 0.0f;
        int sets = 0, completes = 0;
        Tween t = c.kind == Kind::Shortcut
                      ? engine::tween::LocalMoveY(go->transform(), 1.0f, 1.0f)
                      : Tweens::To(go, [&] { return v; }, [&](float x) { v = x; ++sets; }, 1.0f, 1.0f);
        t.OnComplete([&] { ++completes; });
        engine::tween::Sequence seq;
        // t stands second, behind a 0.1 s tween, so at the time of destruction the sequence hasn't
        // reached it yet.
        if (c.kind == Kind::InSequence) seq = Tweens::Sequence().Append(FloatTo(other, 1.0f, 0.1f)).Append(t);
        const Tween free = FloatTo(other, 1.0f, 10.0f);  // no owner: never considered destroyed
        Step(2);
        const int setsBefore = sets;
        engine::World::Get().DestroyImmediate(go);
        // At most 0.42 s have passed by now, less than the tween's 1 s, so being inactive can't
        // come from reaching its end.
        Step(20);
        EXPECT_EQ(sets, setsBefore) << c.name;
        EXPECT_FALSE(t.IsActive()) << c.name;
        EXPECT_FALSE(seq.IsActive()) << c.name;
        EXPECT_EQ(completes, 0) << c.name;
        EXPECT_TRUE(free.IsActive()) << c.name;
        ASSERT_EQ(errors.size(), c.errorLines) << c.name;
        if (c.errorLines) {
            EXPECT_EQ(errors[0], "[Tween] Target destroyed while tweening; tween killed.");
        }
    }
}

// Destroy takes the object away at the end of the frame, but its tweens
// stop at once: none writes to an object on its way out.
TEST_F(TweenTest, ATweenStopsWritingOnceItsOwnerOrTargetIsDestroyed) {
    // Owner is the first argument of To, TargetOnly passes none and names the object through
    // SetTarget, and Shortcut gets its object from the transform.
    enum class Kind { Owner, TargetOnly, Shortcut };
    struct Case { const char* name; Kind kind; bool immediate; std::size_t errorLines; };
    const Case cases[] = {
        {"Destroy(owner)", Kind::Owner, false, 0},
        {"Destroy(target), no owner", Kind::TargetOnly, false, 0},
        {"Destroy(object of a transform shortcut)", Kind::Shortcut, false, 0},
        // Gone under a running tween: the fault the unsafe mode reports.
        {"DestroyImmediate(target), no owner", Kind::TargetOnly, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::FrameLoop::Reset();
        Tweens::Reset();
        Tweens::set_safeMode(false);
        errors.clear();
        engine::GameObject* go = engine::World::Get().CreateGameObject("x");
        float v = 0.0f;
        int sets = 0, completes = 0;
        auto get = [&] { return v; };
        auto set = [&](float x) { v = x; ++sets; };
        Tween t;
        switch (c.kind) {
            case Kind::Owner: t = Tweens::To(go, get, set, 1.0f, 1.0f); break;
            case Kind::TargetOnly: t = Tweens::To(nullptr, get, set, 1.0f, 1.0f).SetTarget(go); break;
            case Kind::Shortcut:
                // The shortcut has no setter here to count, so completed cycles are counted
                // instead and the height is compared further down.
                t = engine::tween::LocalMoveY(go->transform(), 1.0f, 1.0f).OnStepComplete([&] { ++sets; });
                break;
        }
        t.OnComplete([&] { ++completes; });
        Step(2);
        const int setsBefore = sets;
        const float yBefore = go->transform().localPosition().y;
        if (c.immediate) engine::World::Get().DestroyImmediate(go);
        else engine::World::Get().Destroy(go);
        // 1.2 s, longer than the tween, so one that had survived would have moved its value and
        // completed.
        Step(60);
        EXPECT_EQ(sets, setsBefore);
        // After DestroyImmediate go points to an object that is gone, so the height is read back
        // just for the deferred destruction.
        if (!c.immediate) {
            EXPECT_EQ(go->transform().localPosition().y, yBefore);
        }
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(completes, 0);
        EXPECT_EQ(errors.size(), c.errorLines);
    }
}

// Callbacks are looked at when a cycle ends: whatever is set then is called,
// whether it was set before the start, during the run, or taken away again,
// and a recycled slot keeps none of its former tween's.
TEST_F(TweenTest, TheCallbacksSetWhenACycleEndsAreTheOnesCalled) {
    struct Case {
        const char* name;
        bool stepAtStart, completeAtStart;  // set at creation
        // Counted after the starting update: 1 is 0.05 s, in the first cycle, and 3 is 0.15 s, in
        // the second and last.
        int changeAfter;                    // updates before the change (0.1 s cycles of 0.05 s updates)
        bool stepAfter, completeAfter;      // set (true) or cleared (false) then
        int steps, completes;               // calls over the two cycles
    };
    // With cycles ending at 0.1 and 0.2 s, a change at 0.05 s affects both step calls, one at 0.15
    // s just the second, since the first has been made. OnComplete is looked up at 0.2 s, so it
    // follows the change in both positions.
    const Case cases[] = {
        {"set at creation, kept", true, true, 1, true, true, 2, 1},
        {"set during the first cycle", false, false, 1, true, true, 2, 1},
        {"set during the last cycle", false, false, 3, true, true, 1, 1},
        {"cleared during the first cycle", true, true, 1, false, false, 0, 0},
        {"cleared during the last cycle", true, true, 3, false, false, 1, 0},
    };
    for (const Case& c : cases) {
        Tweens::Reset();
        float v = 0.0f, old = 0.0f;
        int oldCalls = 0;
        // A tween with callbacks ends first, so the next one may take its slot.
        FloatTo(old, 1.0f, 0.0f).OnStepComplete([&] { ++oldCalls; }).OnComplete([&] { ++oldCalls; });
        // Ends the first tween and frees its slot; its two calls, one step and one completion, are
        // the baseline checked again at the end.
        Step();
        EXPECT_EQ(oldCalls, 2) << c.name;
        int steps = 0, completes = 0;
        const engine::Action onStep = [&] { ++steps; };
        const engine::Action onComplete = [&] { ++completes; };
        const Tween t = FloatTo(v, 1.0f, 0.1f).SetLoops(2);
        if (c.stepAtStart) t.OnStepComplete(onStep);
        if (c.completeAtStart) t.OnComplete(onComplete);
        Step(c.changeAfter + 1, 0.05f);  // the first update starts it
        t.OnStepComplete(c.stepAfter ? onStep : engine::Action());
        t.OnComplete(c.completeAfter ? onComplete : engine::Action());
        Step(6, 0.05f);
        EXPECT_FALSE(t.IsActive()) << c.name;
        EXPECT_EQ(steps, c.steps) << c.name;
        EXPECT_EQ(completes, c.completes) << c.name;
        EXPECT_EQ(oldCalls, 2) << c.name;
    }
}

TEST_F(TweenTest, RecycledSlotsLeaveOldHandlesDead) {
    float v = 0.0f;
    const Tween first = FloatTo(v, 1.0f, 1.0f);
    first.Kill();
    Step();
    const Tween second = FloatTo(v, 2.0f, 1.0f);
    EXPECT_FALSE(first.IsActive());
    // Calls through a stale handle must do nothing: second may sit in the slot that first had, so
    // its activity and ease are checked afterwards.
    first.Kill();
    first.SetLoops(-1).SetEase(Ease::InQuad);
    EXPECT_TRUE(second.IsActive());
    EXPECT_EQ(second.ease(), Ease::Linear);
    EXPECT_NE(first, second);
    Tweens::Reset();  // handles from before a reset never come back to life
    const Tween third = FloatTo(v, 3.0f, 1.0f);
    EXPECT_FALSE(second.IsActive());
    EXPECT_TRUE(third.IsActive());
}

TEST_F(TweenTest, PreallocatedPoolsAreReusedAndGrowWithOneWarning) {
    Tweens::SetCapacity(1000, 1000);
    EXPECT_EQ(Tweens::tweenCapacity(), 1000);
    EXPECT_EQ(Tweens::sequenceCapacity(), 1000);
    float v = 0.0f;
    std::vector<Tween> handles;
    for (int round = 0; round < 3; ++round) {
        for (const Tween& t : handles) EXPECT_FALSE(t.IsActive());
        handles.clear();
        // A duration of 0.02 s is reached in the second update, so a round's 1000 slots are free
        // before the next round asks for them.
        for (int i = 0; i < 1000; ++i) handles.push_back(FloatTo(v, 1.0f, 0.02f));
        Step(2);  // all complete; their slots come back
    }
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(Tweens::tweenCapacity(), 1000);

    for (int i = 0; i < 1001; ++i) FloatTo(v, 1.0f, 1.0f);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_GT(Tweens::tweenCapacity(), 1000);
    EXPECT_EQ(Tweens::activeTweens(), 1001);
    Tweens::Reset();
    EXPECT_EQ(Tweens::tweenCapacity(), Tweens::kDefaultTweenCapacity);
    EXPECT_TRUE(Tweens::safeMode());
}

TEST_F(TweenTest, CallbacksMayKillAndCreateFreely) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    int completes = 0;
    const Tween ta = FloatTo(a, 1.0f, 1.0f);
    const Tween killer = Tweens::DelayedCall(0.0f, [&] {
        Tweens::KillAll();  // itself included, and the tween after it in this update
        // Made after the kill, so it survives it, and starts in the next update.
        FloatTo(c, 1.0f, 0.0f);
    }).OnComplete([&] { ++completes; });
    const Tween tb = FloatTo(b, 1.0f, 0.0f);
    // tb comes after the killer and would write 1 to b in this update; b staying 0 shows that
    // tweens killed while an update runs are skipped.
    Step();
    EXPECT_FALSE(ta.IsActive() || killer.IsActive() || tb.IsActive());
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(completes, 0);
    Step();
    EXPECT_EQ(c, 1.0f);

    // A looping call that kills itself stops firing.
    int fired = 0;
    // Declared first so that the lambda can capture the handle by reference; the handle is
    // assigned before an update can run the lambda.
    Tween self;
    self = Tweens::DelayedCall(0.02f, [&] {
        if (++fired == 3) self.Kill();
    });
    self.SetLoops(-1);
    Step(20);
    EXPECT_EQ(fired, 3);
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndEndsItsTween) {
    int later = 0;
    // The loop matters: a tween that survived its exception would log a second line in the second
    // update. The exception must also stay inside the library, or later would never run.
    const Tween bad = Tweens::DelayedCall(0.0f, [] { throw std::runtime_error("boom"); }).SetLoops(-1);
    Tweens::DelayedCall(0.0f, [&] { ++later; });
    Step(2);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_EQ(later, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "[Tween] boom");
}

TEST_F(TweenTest, TransformShortcuts) {
    engine::World& world = engine::World::Get();
    engine::GameObject* parent = world.CreateGameObject("parent");
    parent->transform().set_position(Vector3(10, 0, 0));
    // The parent's offset separates world from local positions: local (1, 2, 3) is world (11, 2,
    // 3), so a world move to x = 20 ends at local x = 10.
    engine::GameObject* go = world.CreateGameObject("go", &parent->transform());
    engine::Transform& t = go->transform();
    t.set_localPosition(Vector3(1, 2, 3));

    using namespace engine::tween;
    Move(t, Vector3(20, 4, 0), 1.0f).SetEase(Ease::Linear);
    Scale(t, 3.0f, 1.0f).SetEase(Ease::Linear);
    Step(1, 0.5f);
    Step(1, 0.5f);
    EXPECT_NEAR(t.position().x, 15.5f, 1e-4f);  // world position from (11, 2, 3)
    EXPECT_NEAR(t.position().y, 3.0f, 1e-4f);
    EXPECT_NEAR(t.localScale().z, 2.0f, 1e-4f);
    Step(1, 0.5f);
    EXPECT_NEAR(t.position().x, 20.0f, 1e-4f);
    EXPECT_NEAR(t.localPosition().x, 10.0f, 1e-4f);

    // The local height alone: x and z stay free for others.
    LocalMoveY(t, 8.0f, 1.0f).SetEase(Ease::Linear);
    Step(1, 0.5f);
    // Another writer changes x and z in mid-tween and keeps y; a tween that stored the whole
    // vector would put them back.
    t.set_localPosition(Vector3(-1, t.localPosition().y, -2));
    Step(1, 0.5f);
    EXPECT_NEAR(t.localPosition().y, 6.0f, 1e-4f);
    EXPECT_EQ(t.localPosition().x, -1.0f);
    EXPECT_EQ(t.localPosition().z, -2.0f);

    // Every shortcut has the transform as its target.
    const Tween m = LocalMove(t, Vector3(0), 1.0f);
    const Tween r = LocalRotate(t, Vector3(0, 90, 0), 1.0f);
    EXPECT_EQ(m.target(), &t);
    // LocalMoveY is still half done, so it is the third besides m and r.
    EXPECT_EQ(Tweens::Kill(&t), 3);
    EXPECT_FALSE(m.IsActive() || r.IsActive());
}

TEST_F(TweenTest, RotationsTakeTheShortWayRound) {
    engine::GameObject* go = engine::World::Get().CreateGameObject("go");
    engine::Transform& t = go->transform();
    t.set_eulerAngles(Vector3(0, 350, 0));
    // Plain interpolation of the angle from 350 down to 10 would give 265 at a quarter of the way.
    // The short way is 20 degrees forward: 355 at a quarter, 365 or 5 at three quarters.
    engine::tween::Rotate(t, Vector3(0, 10, 0), 1.0f).SetEase(Ease::Linear);
    Step(1, 0.25f);
    Step(1, 0.25f);
    EXPECT_NEAR(t.eulerAngles().y, 355.0f, 1e-3f);  // through 0, not back through 180
    Step(1, 0.5f);
    EXPECT_NEAR(t.eulerAngles().y, 5.0f, 1e-3f);
    Step(1, 0.5f);
    EXPECT_NEAR(t.eulerAngles().y, 10.0f, 1e-3f);

    t.set_localEulerAngles(Vector3(0, 0, 20));
    // 300 is -60; from 20 that is 80 degrees down, and half of it gives -20, read back as 340.
    engine::tween::LocalRotate(t, Vector3(0, 0, 300), 1.0f).SetEase(Ease::Linear);
    Step(1, 0.5f);
    Step(1, 0.5f);
    EXPECT_NEAR(t.localEulerAngles().z, 340.0f, 1e-3f);  // 20 -> -60 the short way
}

// Makes one delayed call in its first frame.
class Maker : public engine::Component {
    PARCEL_TYPE(Maker, ::engine::Component)
public:
    // Both pointers are set by the test after AddComponent and must be in place before the first
    // frame, because OnUpdate reads through madeAt at once.
    int* fired = nullptr;
    // Negative until the call has been made, which makes it the guard against a second call.
    float* madeAt = nullptr;

protected:
    void OnUpdate() override {
        if (*madeAt >= 0.0f) return;
        *madeAt = engine::Time::time();
        // Copies the pointer, so the callback reaches the counter without going through the
        // component.
        Tweens::DelayedCall(0.1f, [f = fired] { ++*f; });
    }
};

TEST_F(TweenTest, CreationBetweenFramesCountsFromThatGameTime) {
    // The world's tween phase drives the library.
    int beforeFrames = 0, inFrame = 0;
    float madeAt = -1.0f;
    Tweens::DelayedCall(0.1f, [&] { ++beforeFrames; });  // at game time 0, outside any frame
    auto* maker = engine::World::Get().CreateGameObject("maker")->AddComponent<Maker>();
    maker->fired = &inFrame;
    maker->madeAt = &madeAt;
    std::vector<float> firedAt(2, -1.0f);
    for (int frame = 0; frame < 10; ++frame) {
        engine::FrameLoop::Run(0.02f);
        if (beforeFrames && firedAt[0] < 0.0f) firedAt[0] = engine::Time::time();
        if (inFrame && firedAt[1] < 0.0f) firedAt[1] = engine::Time::time();
    }
    // Each fires in the first tween update at which the game time is 0.1 s past its making.
    EXPECT_NEAR(firedAt[0], 0.1f, 1e-4f);
    EXPECT_NEAR(madeAt, 0.02f, 1e-4f);
    EXPECT_NEAR(firedAt[1], 0.12f, 1e-4f);
}

TEST_F(TweenTest, CallbacksIntoADestroyedComponentDoNothing) {
    tween_test::Listener& listener = NewListener();
    // An Action made from a component and its method stops calling once the component is
    // destroyed; the tweens holding it run on, since it was never given to them as owner or
    // target.
    const Action hear(&listener, &tween_test::Listener::Hear);
    float value = 0.0f;
    FloatTo(value, 1.0f, 0.1f).OnStepComplete(hear).OnComplete(hear);
    Tweens::Sequence().AppendInterval(0.1f).AppendCallback(hear).OnComplete(hear);
    DestroyNow(listener);
    Step(10);
    EXPECT_FLOAT_EQ(value, 1.0f);  // the tween itself ran to its end
    EXPECT_EQ(tween_test::Listener::calls, 0);
}

}  // namespace
