/*
 * Tests the helpers that join routines, callbacks and waits into one routine. A table lists, for
 * each combination, what every advance must yield, run and log, and two tests walk it by calling
 * MoveNext by hand. Later tests hand the joined routines to the frame loop to check timing, and
 * the ThenCoroutine tests check a follow-up that runs on a component of its own. Pieces record
 * their progress in a shared trace, which therefore has to outlive the routines writing to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "RoutineTestSupport.h"
#include "Utils/CoroutineUtils.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/routine/RoutineScheduler.h"

namespace {

using engine::Action;
using engine::Routine;
using engine::Wait;
using routine_test::Describe;
using routine_test::Join;

// Logs name1, then after each yielded wait name2, name3, ...
Routine Script(std::vector<std::string>& trace, std::string name, std::vector<Wait> waits) {
    // The name and the waits are taken by value so that the suspended routine keeps its own
    // copies, while the trace is only referenced. A script takes one advance more than it has
    // waits: "A" with one wait logs A1 and yields, then logs A2 and ends.
    int step = 1;
    trace.push_back(name + std::to_string(step));
    for (const Wait& wait : waits) {
        co_yield wait;
        trace.push_back(name + std::to_string(++step));
    }
}

Routine Throwing() {
    throw std::runtime_error("piece failed");
    // Never reached, but it makes this function a coroutine. Without it the exception would leave
    // the call itself instead of the first advance.
    co_return;
}

// The pieces a case joins; each leaves its mark in trace when it runs.
struct Pieces {
    // Routines refer to this vector and the callbacks capture this, so a Pieces must stay in place
    // while anything built from it is in use. The tests declare it before the routine, which is
    // then destroyed first.
    std::vector<std::string> trace;
    Routine A() { return Script(trace, "A", {Wait::Seconds(1)}); }  // two advances
    Routine B() { return Script(trace, "B", {Wait::Seconds(4)}); }  // two advances
    Routine Instant() { return Script(trace, "I", {}); }            // done in its first advance
    Action f() {
        return [this] { trace.push_back("f"); };
    }
    CoroutineUtils::IntCallback g() {
        // Writes the index it receives, so the trace shows that Repeat counts from 1.
        return [this](int i) { trace.push_back("g" + std::to_string(i)); };
    }
    // The four durations differ (A 1, W1 2, W2 3, B 4), so the text of a yielded wait, such as
    // "s3", tells which piece it came from.
    const Wait W1 = Wait::Seconds(2);
    const Wait W2 = Wait::Seconds(3);
};

// What one advance returns and what has run by then.
struct Advance {
    // The expected result of MoveNext; false means that the routine ended in this advance.
    bool more;
    std::string wait;  // only read when more
    // Everything run since the start of the case, not just in this advance; errors adds up in the
    // same way.
    std::string trace;
    std::size_t errors = 0;
};

struct Case {
    const char* name;
    // A function rather than a finished routine, since routines cannot be rewound and two tests
    // each need a fresh one.
    std::function<Routine(Pieces&)> make;
    // In order, and ending with the one entry whose more is false.
    std::vector<Advance> advances;
};

using CU = CoroutineUtils;

// How to read an entry, taking Then(A, B): the first advance logs A1 and yields A's one second.
// The second logs A2 and, because A is done, goes straight on to B1 and yields B's four seconds,
// so no frame is lost between the pieces. The third logs B2 and ends.
const std::vector<Case>& Cases() {
    // Repeat waits before each call and not after the last. A count of 0 or less makes no calls,
    // but one case stands out: after a callback, 0 still yields a one-frame wait, whereas a
    // negative count ends at once. An absent callback in Repeat keeps its waits and logs nothing;
    // other absent pieces log one error when their turn comes, after the pieces ahead of them have
    // run.
    static const std::vector<Case> cases = {
        // Routine first.
        {"Then(A, B)", [](Pieces& p) { return CU::Then(p.A(), p.B()); },
         {{true, "s1", "A1"}, {true, "s4", "A1 A2 B1"}, {false, "", "A1 A2 B1 B2"}}},
        {"Then(instant, B) runs B's first step in the first advance",
         [](Pieces& p) { return CU::Then(p.Instant(), p.B()); }, {{true, "s4", "I1 B1"}, {false, "", "I1 B1 B2"}}},
        {"Then(A, f)", [](Pieces& p) { return CU::Then(p.A(), p.f()); },
         {{true, "s1", "A1"}, {false, "", "A1 A2 f"}}},
        {"Then(A, W2)", [](Pieces& p) { return CU::Then(p.A(), p.W2); },
         {{true, "s1", "A1"}, {true, "s3", "A1 A2"}, {false, "", "A1 A2"}}},
        {"Then(A, absent wait) waits one frame", [](Pieces& p) { return CU::Then(p.A(), Wait(nullptr)); },
         {{true, "s1", "A1"}, {true, "next", "A1 A2"}, {false, "", "A1 A2"}}},
        {"Repeat(A, 0.5, 2, g)", [](Pieces& p) { return CU::Repeat(p.A(), 0.5f, 2, p.g()); },
         {{true, "s1", "A1"}, {true, "s0.5", "A1 A2"}, {true, "s0.5", "A1 A2 g1"}, {false, "", "A1 A2 g1 g2"}}},
        {"Repeat(A, 0.5, 0, g) ends with A", [](Pieces& p) { return CU::Repeat(p.A(), 0.5f, 0, p.g()); },
         {{true, "s1", "A1"}, {false, "", "A1 A2"}}},
        {"Repeat(A, 0.5, -1, g) ends with A", [](Pieces& p) { return CU::Repeat(p.A(), 0.5f, -1, p.g()); },
         {{true, "s1", "A1"}, {false, "", "A1 A2"}}},

        // Callback first.
        {"Then(f, B)", [](Pieces& p) { return CU::Then(p.f(), p.B()); },
         {{true, "s4", "f B1"}, {false, "", "f B1 B2"}}},
        {"Then(f, W2)", [](Pieces& p) { return CU::Then(p.f(), p.W2); }, {{true, "s3", "f"}, {false, "", "f"}}},
        {"Repeat(f, 0.5, 3, g)", [](Pieces& p) { return CU::Repeat(p.f(), 0.5f, 3, p.g()); },
         {{true, "s0.5", "f"}, {true, "s0.5", "f g1"}, {true, "s0.5", "f g1 g2"}, {false, "", "f g1 g2 g3"}}},
        {"Repeat(f, 0.5, 0, g) waits one frame", [](Pieces& p) { return CU::Repeat(p.f(), 0.5f, 0, p.g()); },
         {{true, "next", "f"}, {false, "", "f"}}},
        {"Repeat(f, 0.5, -2, g) ends at once", [](Pieces& p) { return CU::Repeat(p.f(), 0.5f, -2, p.g()); },
         {{false, "", "f"}}},
        {"Repeat(f, 0.25, 2, absent) still waits",
         [](Pieces& p) { return CU::Repeat(p.f(), 0.25f, 2, CU::IntCallback()); },
         {{true, "s0.25", "f"}, {true, "s0.25", "f"}, {false, "", "f"}}},

        // Wait first.
        {"Then(W1, B)", [](Pieces& p) { return CU::Then(p.W1, p.B()); },
         {{true, "s2", ""}, {true, "s4", "B1"}, {false, "", "B1 B2"}}},
        {"Then(W1, f)", [](Pieces& p) { return CU::Then(p.W1, p.f()); }, {{true, "s2", ""}, {false, "", "f"}}},
        {"Then(W1, W2) yields both in order", [](Pieces& p) { return CU::Then(p.W1, p.W2); },
         {{true, "s2", ""}, {true, "s3", ""}, {false, "", ""}}},
        {"Then(absent wait, f)", [](Pieces& p) { return CU::Then(Wait(nullptr), p.f()); },
         {{true, "next", ""}, {false, "", "f"}}},
        {"Then(end of frame, f)", [](Pieces& p) { return CU::Then(Wait::EndOfFrame(), p.f()); },
         {{true, "eof", ""}, {false, "", "f"}}},
        {"Repeat(W1, 0.5, 2, g)", [](Pieces& p) { return CU::Repeat(p.W1, 0.5f, 2, p.g()); },
         {{true, "s2", ""}, {true, "s0.5", ""}, {true, "s0.5", "g1"}, {false, "", "g1 g2"}}},
        {"Repeat(W1, 0.5, 0, g) ends after the wait", [](Pieces& p) { return CU::Repeat(p.W1, 0.5f, 0, p.g()); },
         {{true, "s2", ""}, {false, "", ""}}},
        {"Repeat(W1, 0.5, -3, g) ends after the wait", [](Pieces& p) { return CU::Repeat(p.W1, 0.5f, -3, p.g()); },
         {{true, "s2", ""}, {false, "", ""}}},

        // Absent pieces: logged in the advance that would use them, and the routine ends there.
        {"Then(absent, B)", [](Pieces& p) { return CU::Then(Routine(), p.B()); }, {{false, "", "", 1}}},
        {"Then(A, absent)", [](Pieces& p) { return CU::Then(p.A(), Routine()); },
         {{true, "s1", "A1"}, {false, "", "A1 A2", 1}}},
        {"Then(absent routine, f)", [](Pieces& p) { return CU::Then(Routine(), p.f()); }, {{false, "", "", 1}}},
        {"Then(A, absent callback)", [](Pieces& p) { return CU::Then(p.A(), Action()); },
         {{true, "s1", "A1"}, {false, "", "A1 A2", 1}}},
        {"Then(absent routine, W2)", [](Pieces& p) { return CU::Then(Routine(), p.W2); }, {{false, "", "", 1}}},
        {"Repeat(absent routine, ...)", [](Pieces& p) { return CU::Repeat(Routine(), 0.5f, 2, p.g()); },
         {{false, "", "", 1}}},
        {"Then(absent callback, B)", [](Pieces& p) { return CU::Then(Action(), p.B()); }, {{false, "", "", 1}}},
        {"Then(f, absent routine)", [](Pieces& p) { return CU::Then(p.f(), Routine()); }, {{false, "", "f", 1}}},
        {"Then(absent callback, W2)", [](Pieces& p) { return CU::Then(Action(), p.W2); }, {{false, "", "", 1}}},
        {"Repeat(absent callback, ...)", [](Pieces& p) { return CU::Repeat(Action(), 0.5f, 2, p.g()); },
         {{false, "", "", 1}}},
        {"Then(W1, absent routine)", [](Pieces& p) { return CU::Then(p.W1, Routine()); },
         {{true, "s2", ""}, {false, "", "", 1}}},
        {"Then(W1, absent callback)", [](Pieces& p) { return CU::Then(p.W1, Action()); },
         {{true, "s2", ""}, {false, "", "", 1}}},
    };
    return cases;
}

class CoroutineUtilsTest : public routine_test::WorldTest {};

TEST_F(CoroutineUtilsTest, EachMemberAdvanceByAdvance) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The error list belongs to the fixture and is shared by all cases, while the expected
        // counts start from zero in each.
        errors.clear();
        Pieces pieces;
        Routine routine = c.make(pieces);
        // Building touches nothing.
        EXPECT_EQ(Join(pieces.trace), "");
        EXPECT_TRUE(errors.empty());
        for (std::size_t i = 0; i < c.advances.size(); ++i) {
            SCOPED_TRACE("advance " + std::to_string(i + 1));
            const Advance& expected = c.advances[i];
            const bool more = routine.MoveNext();
            // Stops on a mismatch, because after a wrong result Current() and the remaining
            // entries would no longer line up.
            ASSERT_EQ(more, expected.more);
            if (more) {
                EXPECT_EQ(Describe(routine.Current()), expected.wait);
            }
            EXPECT_EQ(Join(pieces.trace), expected.trace);
            EXPECT_EQ(errors.size(), expected.errors);
        }
        // Finished for good.
        const std::string final = Join(pieces.trace);
        // Asked twice, so that a routine which restarts or runs a leftover piece after its end is
        // caught by the trace.
        EXPECT_FALSE(routine.MoveNext());
        EXPECT_FALSE(routine.MoveNext());
        EXPECT_EQ(Join(pieces.trace), final);
    }
}

TEST_F(CoroutineUtilsTest, AbsentPieceErrorsNameTheSource) {
    Pieces pieces;
    Routine routine = CoroutineUtils::Then(pieces.W1, Action());
    // The first advance yields W1; only the second reaches the absent callback and logs.
    routine.MoveNext();
    routine.MoveNext();
    ASSERT_EQ(errors.size(), 1u);
    // rfind with start position 0 can match only at the front, so this is a test for the prefix.
    EXPECT_EQ(errors[0].rfind("[CoroutineUtils] ", 0), 0u) << errors[0];
}

TEST_F(CoroutineUtilsTest, CombinedRoutinesCannotBeRewound) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Pieces pieces;
        Routine routine = c.make(pieces);
        // Refused before the first advance and, below, after the last one, for the joined routines
        // as a whole.
        EXPECT_THROW(routine.Reset(), engine::UnsupportedOperation);
        // Ends for each case, since every list in the table finishes with an advance that returns
        // false.
        while (routine.MoveNext()) {
        }
        EXPECT_THROW(routine.Reset(), engine::UnsupportedOperation);
    }
}

TEST_F(CoroutineUtilsTest, CallbackThenCallbackIsACallbackCallingBothEachTime) {
    Pieces pieces;
    std::vector<std::string>& trace = pieces.trace;
    // Two callbacks join into a plain callback, not a routine, so the result can be called again
    // and runs both pieces each time.
    const Action both = CoroutineUtils::Then(pieces.f(), Action([&trace] { trace.push_back("s"); }));
    EXPECT_EQ(Join(trace), "");
    both();
    both();
    EXPECT_EQ(Join(trace), "f s f s");
    EXPECT_TRUE(errors.empty());
}

TEST_F(CoroutineUtilsTest, CallbackThenCallbackWithAnAbsentPieceLogsAndStops) {
    Pieces pieces;
    // With the first piece absent, the second is not run either.
    CoroutineUtils::Then(Action(), pieces.f())();
    EXPECT_EQ(Join(pieces.trace), "");
    EXPECT_EQ(errors.size(), 1u);
    // The other way round, f has already run by the time the absent piece is found, so it stays in
    // the trace.
    CoroutineUtils::Then(pieces.f(), Action())();
    EXPECT_EQ(Join(pieces.trace), "f");
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(CoroutineUtilsTest, AFailingPieceEndsTheCombinedRoutine) {
    Pieces pieces;
    Routine routine = CoroutineUtils::Then(Throwing(), pieces.f());
    // The exception passes out through MoveNext. After that the routine counts as finished, and f
    // is not run.
    EXPECT_THROW(routine.MoveNext(), std::runtime_error);
    EXPECT_FALSE(routine.MoveNext());
    EXPECT_EQ(Join(pieces.trace), "");
}

// ---- in the frame loop ---------------------------------------------------

class Scripted : public engine::Component {
    PARCEL_TYPE(Scripted, ::engine::Component)
public:
    // The test supplies the behaviour; an empty function is skipped, so a test may set just one of
    // the two.
    std::function<void(Scripted&)> onUpdate;
    std::function<void(Scripted&)> onGui;

protected:
    void OnUpdate() override {
        if (onUpdate) onUpdate(*this);
    }
    void OnGui() override {
        if (onGui) onGui(*this);
    }
};

// Adds the current frame number, so the trace shows both the order and the frame of each call.
std::string At(const std::string& what) { return what + "@" + std::to_string(engine::Time::frameCount()); }

TEST_F(CoroutineUtilsTest, EndOfFrameThenCallbackRunsAtTheEndOfTheSameFrame) {
    std::vector<std::string> trace;
    engine::RoutineHandle handle;
    auto* component = world().CreateGameObject("c")->AddComponent<Scripted>();
    component->onUpdate = [&](Scripted& self) {
        trace.push_back(At("update"));
        // Started from within frame 2's update, which leaves frame 1 as a plain frame to compare
        // with.
        if (engine::Time::frameCount() == 2)
            handle = engine::StartRoutine(self, 
                CoroutineUtils::Then(Wait::EndOfFrame(), Action([&] { trace.push_back(At("callback")); })));
    };
    component->onGui = [&](Scripted&) { trace.push_back(At("gui")); };

    RunFrames(2);
    // The callback comes after the gui call of the frame in which the routine was started, not one
    // frame later.
    EXPECT_EQ(Join(trace), "update@1 gui@1 update@2 gui@2 callback@2");
    EXPECT_TRUE(handle.finished());
    EXPECT_EQ(engine::RoutineScheduler::Of(world()).runningCount(), 0u);
    RunFrames(2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "callback@2"), 1);
    // Five entries so far, plus update and gui for two more frames: 5 + 4 = 9, so nothing else was
    // called.
    EXPECT_EQ(trace.size(), 9u);
}

TEST_F(CoroutineUtilsTest, RepeatFromACallbackInTheFrameLoop) {
    struct Call {
        int index;
        std::int64_t frame;
        float time;
    };
    std::vector<Call> calls;
    int predecessorCalls = 0;
    routine_test::Host& host = NewHost();
    const engine::RoutineHandle handle = engine::StartRoutine(host, CoroutineUtils::Repeat(
        Action([&] { ++predecessorCalls; }), 0.5f, 3,
        CoroutineUtils::IntCallback([&](int i) { calls.push_back({i, engine::Time::frameCount(), engine::Time::time()}); })));
    // Starting a routine advances it at once, so the callback has run before any frame.
    EXPECT_EQ(predecessorCalls, 1);  // the first advance runs at the start

    // 15 frames of 0.1 s make 1.5 s, just enough for the three calls at 0.5, 1.0 and 1.5 s, that
    // is on frames 5, 10 and 15.
    RunFrames(15);  // fixed frame time 0.1
    ASSERT_EQ(calls.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(calls[k].index, k + 1);
        EXPECT_GE(calls[k].time, 0.5f * static_cast<float>(k + 1));
        EXPECT_EQ(calls[k].frame, 5 * (k + 1));  // the first frame at or past each mark
    }
    EXPECT_TRUE(handle.finished());  // no trailing wait after the call with 3
    // More than enough time for a fourth call, if the count did not stop it.
    RunFrames(10);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(predecessorCalls, 1);
}

// ---- ThenCoroutine ---------------------------------------------------------

TEST_F(CoroutineUtilsTest, ThenCoroutineFromARoutineAdvanceByAdvance) {
    Pieces pieces;
    routine_test::Host& owner = NewHost("owner");
    Routine routine = CoroutineUtils::ThenCoroutine(pieces.A(), owner, Script(pieces.trace, "C", {Wait::NextFrame()}));
    EXPECT_EQ(Join(pieces.trace), "");

    ASSERT_TRUE(routine.MoveNext());
    EXPECT_EQ(Describe(routine.Current()), "s1");
    // This routine is driven by hand and the follow-up has not begun, so the scheduler has nothing
    // to run.
    EXPECT_EQ(engine::RoutineScheduler::Of(world()).runningCount(), 0u);

    // A finishes: the follow-up starts on owner (its first step runs now) and its handle is yielded.
    ASSERT_TRUE(routine.MoveNext());
    EXPECT_EQ(Join(pieces.trace), "A1 A2 C1");
    // Must hold before the handle is taken out of the wait on the next line.
    ASSERT_EQ(Describe(routine.Current()), "routine");
    const engine::RoutineHandle followUp = routine.Current().routine();
    EXPECT_FALSE(followUp.finished());
    EXPECT_EQ(followUp.state()->owner.get(), &owner);

    // Driven by hand before the follow-up is done, it keeps waiting for it.
    ASSERT_TRUE(routine.MoveNext());
    // The same handle again: another advance must not start a second follow-up.
    EXPECT_TRUE(routine.Current().routine() == followUp);

    // The scheduler knows only the follow-up, so this frame runs C2 and leaves the joined routine
    // where it was until the next MoveNext.
    RunFrames(1);
    EXPECT_EQ(Join(pieces.trace), "A1 A2 C1 C2");
    EXPECT_TRUE(followUp.finished());
    EXPECT_FALSE(routine.MoveNext());
    EXPECT_TRUE(errors.empty());
}

struct FollowUpCase {
    const char* name;
    bool destroyRunner;     // the component that runs the combined routine
    bool destroyOwner;      // the component the follow-up is started on
    // Whether C runs to its end; the joined routine has to finish in all three cases.
    bool followUpFinishes;  // C reaches its second step
};

TEST_F(CoroutineUtilsTest, ThenCoroutineFollowUpLivesWithItsOwner) {
    const FollowUpCase cases[] = {
        {"nothing destroyed", false, false, true},
        {"runner destroyed", true, false, true},
        {"owner destroyed", false, true, false},
    };
    for (const FollowUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::FrameLoop::Reset();
        std::vector<std::string> trace;
        routine_test::Host& runner = NewHost("runner");
        routine_test::Host& owner = NewHost("owner");
        const engine::RoutineHandle combined = engine::StartRoutine(runner, CoroutineUtils::ThenCoroutine(
            Wait::NextFrame(), owner, Script(trace, "C", {Wait::NextFrame(), Wait::NextFrame()})));

        // Both routines are under way after this frame: the joined one on runner, waiting for C,
        // and C on owner. The destruction below then hits one of them in mid-run.
        RunFrames(1);  // the wait is over: C starts on owner
        EXPECT_EQ(Join(trace), "C1");
        EXPECT_FALSE(combined.finished());
        if (c.destroyRunner) engine::DestroyImmediate(&runner.gameObject());
        if (c.destroyOwner) engine::DestroyImmediate(&owner.gameObject());

        // C needs two more frames for its two waits, and the joined routine one after that to see
        // that C is done; the fourth is spare.
        RunFrames(4);
        EXPECT_EQ(Join(trace), c.followUpFinishes ? "C1 C2 C3" : "C1");
        // When the owner goes, C stops at C1, and the routine waiting for it must end too instead
        // of waiting for ever.
        EXPECT_TRUE(combined.finished());
        EXPECT_EQ(engine::RoutineScheduler::Of(world()).runningCount(), 0u);
    }
}

TEST_F(CoroutineUtilsTest, ThenCoroutineFinishesOnTheAdvanceAfterTheFollowUp) {
    std::vector<std::string> trace;
    routine_test::Host& runner = NewHost("runner");
    routine_test::Host& owner = NewHost("owner");
    const engine::RoutineHandle combined = engine::StartRoutine(runner, 
        CoroutineUtils::ThenCoroutine(Wait::NextFrame(), owner, Script(trace, "C", {Wait::NextFrame()})));
    RunFrames(1);
    EXPECT_EQ(Join(trace), "C1");
    RunFrames(1);
    EXPECT_EQ(Join(trace), "C1 C2");
    // C is done after the second frame, and this one lets the joined routine move past the handle
    // it was waiting on. Its state before this frame is not checked.
    RunFrames(1);
    EXPECT_TRUE(combined.finished());
}

TEST_F(CoroutineUtilsTest, ThenCoroutineWithoutAFollowUpOrALiveOwnerLogsAndEnds) {
    Pieces pieces;
    routine_test::Host& owner = NewHost("owner");

    Routine noFollowUp = CoroutineUtils::ThenCoroutine(pieces.W1, owner, Routine());
    ASSERT_TRUE(noFollowUp.MoveNext());
    // The missing follow-up is not reported while the wait before it is still pending, only when
    // it should start.
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(noFollowUp.MoveNext());
    EXPECT_EQ(errors.size(), 1u);

    Routine deadOwner = CoroutineUtils::ThenCoroutine(pieces.A(), owner, pieces.B());
    ASSERT_TRUE(deadOwner.MoveNext());
    // The owner is alive when the routine is built and gone when A finishes, so its state has to
    // be checked at the moment B would start. A still runs to its end.
    engine::DestroyImmediate(&owner.gameObject());
    EXPECT_FALSE(deadOwner.MoveNext());
    EXPECT_EQ(Join(pieces.trace), "A1 A2");  // B never started
    // The list was not cleared in between: one error from each half.
    EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
