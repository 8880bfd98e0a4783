/*
 * Runs coroutine routines through the real frame loop and checks when their steps happen, what
 * ends them and what their handles then report. The small coroutines leave a record of each step,
 * as text with the frame number or as a counter, which a test compares after a known number of
 * frames. StartRoutine runs the first step itself, so a routine that waits for the next frame has
 * taken n + 1 steps after n frames. The coroutines write to locals of the test through references,
 * so no frame may run once those locals are gone.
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

using engine::Routine;
using engine::Wait;
using routine_test::Host;
using routine_test::Join;

// The frame number is read when this is called, so an entry tells when its step ran: "a2@1" is
// step a2 in frame 1.
std::string At(const std::string& what) { return what + "@" + std::to_string(engine::Time::frameCount()); }

// Logs name1@frame, then one more entry after each wait.
Routine Steps(std::vector<std::string>& trace, std::string name, int waits, Wait wait = Wait::NextFrame()) {
    // The name is a by-value parameter so that the coroutine keeps its own copy; the caller's
    // temporary string is gone when a later frame resumes it. The trace is held by reference and
    // must outlive the last step.
    int step = 1;
    trace.push_back(At(name + std::to_string(step)));
    for (int i = 0; i < waits; ++i) {
        co_yield wait;
        trace.push_back(At(name + std::to_string(++step)));
    }
}

// Has no end of its own, so it runs until it is stopped or its owner goes. The count rises before
// each yield, so with the default wait it reads 1 right after the start and 4 after three frames.
Routine Forever(int& steps, Wait wait = Wait::NextFrame()) {
    for (;;) {
        ++steps;
        co_yield wait;
    }
}

class RoutineSchedulerTest : public routine_test::WorldTest {};

TEST_F(RoutineSchedulerTest, TheFirstStepRunsAtOnce) {
    std::vector<std::string> trace;
    Host& host = NewHost();
    const engine::RoutineHandle running = engine::StartRoutine(host, Steps(trace, "a", 1));
    EXPECT_EQ(Join(trace), "a1@0");
    EXPECT_FALSE(running.finished());
    EXPECT_EQ(engine::RoutineScheduler::Of(world()).runningCount(), 1u);

    // A routine that ends in its first step is finished before StartRoutine returns.
    const engine::RoutineHandle done = engine::StartRoutine(host, Steps(trace, "b", 0));
    EXPECT_EQ(Join(trace), "a1@0 b1@0");
    EXPECT_TRUE(done.finished());
    // Still only a is counted: b ended in its first step and leaves no running entry behind.
    EXPECT_EQ(engine::RoutineScheduler::Of(world()).runningCount(), 1u);

    RunFrames(1);
    EXPECT_EQ(Join(trace), "a1@0 b1@0 a2@1");
    EXPECT_TRUE(running.finished());
}

// A default-made Routine has no steps to run. The caller still gets a handle it can query, and the
// mistake shows up as one error line instead of an exception.
TEST_F(RoutineSchedulerTest, StartingNoRoutineIsLoggedAndFinished) {
    const engine::RoutineHandle handle = engine::StartRoutine(NewHost(), Routine());
    EXPECT_TRUE(handle.finished());
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(RoutineSchedulerTest, SecondsAreScaledGameTime) {
    for (const float timeScale : {1.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(timeScale);
        engine::FrameLoop::Reset();
        engine::Time::set_timeScale(timeScale);
        // Negative means not resumed yet; the loop below stops as soon as a real time is stored.
        float resumedAt = -1.0f, resumedAtUnscaled = -1.0f;
        engine::StartRoutine(NewHost(), CoroutineUtils::Then(Wait::Seconds(0.5f), engine::Action([&] {
            resumedAt = engine::Time::time();
            resumedAtUnscaled = engine::Time::unscaledTime();
        })));
        // At scale 0.5 a frame adds 0.05 s of scaled time, so the wait takes about 10 frames; at
        // scale 2 it adds 0.2 s and takes 3. The limit of 30 keeps a wait that never ends from
        // hanging the test: resumedAt then stays at -1 and the checks fail.
        for (int frame = 0; frame < 30 && resumedAt < 0.0f; ++frame) engine::FrameLoop::Run(0.1f);
        // Resumed in the first frame at or past 0.5 s of scaled time ...
        EXPECT_GE(resumedAt, 0.5f);
        // One frame earlier the wait was not over yet. At scale 2 the clock reads 0.2, 0.4, 0.6,
        // so the routine resumes at 0.6, and 0.6 - 0.2 = 0.4 is still short of 0.5.
        EXPECT_LT(resumedAt - engine::Time::deltaTime(), 0.5f);
        // ... which is 0.5 / timeScale of real time.
        EXPECT_NEAR(resumedAtUnscaled, resumedAt / timeScale, 1e-4f);
    }
}

TEST_F(RoutineSchedulerTest, FrozenTimeHoldsSecondsButNotFrames) {
    engine::Time::set_timeScale(0.0f);
    int seconds = 0, frames = 0;
    Host& host = NewHost();
    engine::StartRoutine(host, Forever(seconds, Wait::Seconds(0.1f)));
    engine::StartRoutine(host, Forever(frames));
    RunFrames(10);
    // Scaled time stands at zero, so only the first step has run; the frame routine has its first
    // step plus ten.
    EXPECT_EQ(seconds, 1);
    EXPECT_EQ(frames, 11);
}

TEST_F(RoutineSchedulerTest, ARoutineStopsWithItsOwner) {
    struct Case {
        const char* name;
        std::function<void(Host& owner)> destroy;
    };
    const Case cases[] = {
        {"Destroy(component)", [](Host& h) { engine::Destroy(&h); }},
        {"Destroy(object)", [](Host& h) { engine::Destroy(&h.gameObject()); }},
        {"Destroy(parent)", [](Host& h) { engine::Destroy(&h.transform().parent()->gameObject()); }},
        {"DestroyImmediate(component)", [](Host& h) { engine::DestroyImmediate(&h); }},
        {"DestroyImmediate(object)", [](Host& h) { engine::DestroyImmediate(&h.gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh state, because the running count at the end allows for the
        // bystander's routine of this case alone.
        engine::FrameLoop::Reset();
        engine::GameObject* parent = world().CreateGameObject("parent");
        // The owner sits under a parent so that the third case can reach it indirectly, by
        // destroying the object above it.
        Host& owner = *world().CreateGameObject("owner", &parent->transform())->AddComponent<Host>();
        Host& bystander = NewHost("bystander");
        int ownSteps = 0, otherSteps = 0;
        const engine::RoutineHandle own = engine::StartRoutine(owner, Forever(ownSteps));
        engine::StartRoutine(bystander, Forever(otherSteps));

        RunFrames(1);
        // After this call only the handle and the counters are read, not the owner, which the
        // immediate cases have already destroyed.
        c.destroy(owner);
        RunFrames(1);  // from the call of Destroy on, the routine takes no more steps
        EXPECT_EQ(ownSteps, 2);  // its first step and frame 1
        EXPECT_TRUE(own.finished());
        RunFrames(3);
        EXPECT_EQ(ownSteps, 2);
        EXPECT_EQ(otherSteps, 6);  // its first step and five frames
        EXPECT_EQ(engine::RoutineScheduler::Of(world()).runningCount(), 1u);
    }
}

Routine WaitFor(std::vector<std::string>& trace, Host& host) {
    trace.push_back(At("w1"));
    // The operand is evaluated before the yield suspends, so b takes its first step while the
    // waiter is still in its own. That is why w1 and b1 share frame 0, in that order.
    co_yield engine::StartRoutine(host, Steps(trace, "b", 3));
    trace.push_back(At("w2"));
}

TEST_F(RoutineSchedulerTest, YieldingAHandleWaitsForThatRoutine) {
    std::vector<std::string> trace;
    Host& host = NewHost();
    const engine::RoutineHandle waiter = engine::StartRoutine(host, WaitFor(trace, host));
    EXPECT_EQ(Join(trace), "w1@0 b1@0");
    RunFrames(2);
    EXPECT_EQ(Join(trace), "w1@0 b1@0 b2@1 b3@2");
    EXPECT_FALSE(waiter.finished());
    // b4 falls in frame 3, and a waiter resumed one frame later logs in frame 4, so two more
    // frames cover both allowed timings.
    RunFrames(2);
    // The entries are w1, b1 to b4 and w2. A wrong size must end the test here, since the next
    // lines index up to trace[5].
    ASSERT_EQ(trace.size(), 6u);
    EXPECT_EQ(trace[4], "b4@3");
    // Resumed once b is done: in the same frame or the next one, never before.
    EXPECT_TRUE(trace[5] == "w2@3" || trace[5] == "w2@4") << trace[5];
    EXPECT_TRUE(waiter.finished());
}

TEST_F(RoutineSchedulerTest, AWaitedRoutineStoppedWithItsOwnerReleasesTheWaiter) {
    std::vector<std::string> trace;
    Host& waiterHost = NewHost("waiter");
    Host& otherHost = NewHost("other");
    int otherSteps = 0;
    const engine::RoutineHandle other = engine::StartRoutine(otherHost, Forever(otherSteps));
    // The waiter has a host of its own, so destroying the other object stops only the routine it
    // waits for. That routine never ends by itself, so being stopped has to count as finished for
    // the waiter to go on.
    engine::StartRoutine(waiterHost, CoroutineUtils::Then(Wait(other), engine::Action([&] { trace.push_back(At("released")); })));
    RunFrames(3);
    EXPECT_TRUE(trace.empty());
    engine::DestroyImmediate(&otherHost.gameObject());
    RunFrames(1);
    EXPECT_EQ(Join(trace), "released@4");
}

// Steps count from 1 and the throw comes before the yield: failingStep 1 throws inside
// StartRoutine, 2 throws in the first frame after it.
Routine FailsAtStep(int failingStep, int& steps) {
    for (;;) {
        if (++steps == failingStep) throw std::runtime_error("boom");
        co_yield Wait::NextFrame();
    }
}

TEST_F(RoutineSchedulerTest, AFailingStepEndsOnlyItsRoutine) {
    Host& host = NewHost();
    int failing = 0, healthy = 0, failsAtOnce = 0;
    const engine::RoutineHandle bad = engine::StartRoutine(host, FailsAtStep(2, failing));
    engine::StartRoutine(host, Forever(healthy));
    const engine::RoutineHandle badAtStart = engine::StartRoutine(host, FailsAtStep(1, failsAtOnce));
    // An exception in the first step does not reach the caller of StartRoutine; it is logged and
    // the returned handle is already finished.
    EXPECT_TRUE(badAtStart.finished());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos) << errors[0];

    // The bad routine throws in frame 1. The two further frames show that it is not resumed again,
    // while the healthy one reaches 1 + 3 = 4 steps.
    ASSERT_NO_THROW(RunFrames(3));
    EXPECT_TRUE(bad.finished());
    EXPECT_EQ(failing, 2);
    EXPECT_EQ(healthy, 4);
    EXPECT_EQ(errors.size(), 2u);
    // With a start position of 0, rfind can match only at index 0, so this checks that the line
    // begins with the prefix.
    EXPECT_EQ(errors[1].rfind("[Routine] ", 0), 0u) << errors[1];
}

// The co_return is not reached, but it makes this function a coroutine. Without it the throw would
// leave the plain call, before the scheduler had a routine to run.
Routine ThrowsAnInt() {
    throw 42;
    co_return;
}

// A step may throw anything, not only std::exception; the frame loop must survive it.
TEST_F(RoutineSchedulerTest, AStepThrowingANonStandardExceptionEndsOnlyItsRoutine) {
    Host& host = NewHost();
    int healthy = 0;
    engine::StartRoutine(host, Forever(healthy));
    // The leading wait moves the throw out of StartRoutine and into a step resumed by the frame
    // loop.
    engine::StartRoutine(host, CoroutineUtils::Then(Wait::NextFrame(), ThrowsAnInt()));
    EXPECT_NO_THROW(RunFrames(2));
    EXPECT_EQ(healthy, 3);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(RoutineSchedulerTest, EndOfFrameRoutinesStartedAtTheEndOfAFrameRunOncePerFrame) {
    int steps = 0;
    Host& host = NewHost();
    // The inner routine is started while the end-of-frame work of frame 1 is under way. It takes
    // its first step at once, but its own wait must hold until frame 2; if the same pass resumed
    // it again, the count would go past 3.
    engine::StartRoutine(host, CoroutineUtils::Then(
        Wait::EndOfFrame(), engine::Action([&] { engine::StartRoutine(host, Forever(steps, Wait::EndOfFrame())); })));
    RunFrames(3);
    EXPECT_EQ(steps, 3);  // started at the end of frame 1, then once at the end of frames 2 and 3
}

TEST_F(RoutineSchedulerTest, StopRoutineAndStopAllRoutines) {
    Host& host = NewHost();
    int a = 0, b = 0, c = 0;
    const engine::RoutineHandle ha = engine::StartRoutine(host, Forever(a));
    engine::StartRoutine(host, Forever(b));
    Host& other = NewHost("other");
    engine::StartRoutine(other, Forever(c));
    // Routine a has had only its first step, so its count stays at 1, while b on the same host
    // goes on.
    engine::StopRoutine(ha);
    RunFrames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    engine::StopAllRoutines(host);
    RunFrames(1);
    EXPECT_EQ(b, 2);
    // Stopping all routines of one host leaves those of another alone: c has its first step plus
    // two frames.
    EXPECT_EQ(c, 3);
}

}  // namespace
