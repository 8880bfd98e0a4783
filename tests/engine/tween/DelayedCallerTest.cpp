/*
 * Checks the delayed-call registry against the tween library beneath it: a killable call is both a
 * registry entry, seen through Count, and a library tween that fires it. The tests schedule calls,
 * advance time with Step or Tweens::Update, then compare counters with the entries left. Kills
 * find entries by reference key, by callback identity or wholesale. A call made between updates
 * gets no time from its first update, so 0.1 s takes six updates of 0.02 s.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "Utils/DelayedCaller.h"

namespace {

using engine::Action;
using engine::tween::Tweens;

// Two methods of one signature let the tests tell callbacks apart by function as well as by
// object.
struct Counter {
    int a = 0;
    int b = 0;
    void A() { ++a; }
    void B() { ++b; }
};

class DelayedCallerTest : public tween_test::TweenTest {};

TEST_F(DelayedCallerTest, ANegativeTimeFiresOnTheNextUpdate) {
    int fired = 0;
    DelayedCaller::DelayedCall(-3.0f, [&] { ++fired; });
    EXPECT_EQ(fired, 0);
    Step();
    EXPECT_EQ(fired, 1);
    Step(10);
    EXPECT_EQ(fired, 1);
}

TEST_F(DelayedCallerTest, KillEveryCancelsEveryEntry) {
    int fired = 0;
    const int key = 0;
    for (int i = 0; i < 2; ++i) DelayedCaller::DelayedCall(&key, 0.1f, [&] { ++fired; });
    for (int i = 0; i < 2; ++i) DelayedCaller::DelayedCall(0.1f, [&] { ++fired; });
    EXPECT_EQ(DelayedCaller::Count(), 4u);
    DelayedCaller::KillEvery();
    EXPECT_EQ(DelayedCaller::Count(), 0u);
    Step(20);
    EXPECT_EQ(fired, 0);
}

TEST_F(DelayedCallerTest, KillOfRemovesOnlyTheEntriesOfItsReference) {
    const int a = 0, b = 0;
    std::string fired;
    for (const char* who : {"A1", "B", "A2", "A3"})
        DelayedCaller::DelayedCall(who[0] == 'A' ? &a : &b, 0.1f, [&fired, who] { fired += who; });
    DelayedCaller::DelayedCall(0.1f, [&] { fired += "own"; });  // filed under the registry's own key
    // Takes A1, A2 and A3, leaving B and the keyless call; the null reference matches nothing, not
    // even the keyless one.
    DelayedCaller::KillOf(&a);
    DelayedCaller::KillOf(nullptr);
    EXPECT_EQ(DelayedCaller::Count(), 2u);
    Step(10);
    EXPECT_EQ(fired, "Bown");
}

TEST_F(DelayedCallerTest, ADontKillCallIsOutOfReachOfEveryKill) {
    int fired = 0;
    const int key = 0;
    const Action callback = [&] { ++fired; };
    // The last true keeps the call out of the registry, so Count is 0 and no kill can find it, yet
    // the library still fires it.
    DelayedCaller::DelayedCall(&key, 0.1f, callback, false, true);
    EXPECT_EQ(DelayedCaller::Count(), 0u);
    DelayedCaller::KillOf(&key);
    DelayedCaller::Kill(callback);
    DelayedCaller::KillEvery();
    Step(10);
    EXPECT_EQ(fired, 1);
}

TEST_F(DelayedCallerTest, ALoopingCallFiresEveryDelayUntilAKillReachesIt) {
    const int key = 0;
    Counter counter;
    const Action callback(&counter, &Counter::A);
    // The Kill entry builds a second Action from the same object and method, so it works by
    // equality and not by sharing the stored callback.
    const std::pair<const char*, std::function<void()>> kills[] = {
        {"KillOf", [&] { DelayedCaller::KillOf(&key); }},
        {"Kill", [&] { DelayedCaller::Kill(Action(&counter, &Counter::A)); }},
        {"KillEvery", [] { DelayedCaller::KillEvery(); }},
    };
    for (const auto& [name, kill] : kills) {
        counter.a = 0;
        DelayedCaller::DelayedCall(&key, 0.1f, callback, true);
        Step(1 + 15);  // 0.3 s
        EXPECT_EQ(counter.a, 3) << name;
        kill();
        EXPECT_EQ(DelayedCaller::Count(), 0u) << name;
        Step(20);
        EXPECT_EQ(counter.a, 3) << name;
    }
}

TEST_F(DelayedCallerTest, AFiredEntryStaysUntilAKillRemovesIt) {
    int fired = 0;
    DelayedCaller::DelayedCall(0.0f, [&] { ++fired; });
    Step();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(DelayedCaller::Count(), 1u);
    EXPECT_EQ(Tweens::activeTweens(), 0);  // the library has discarded the call itself
    float v = 0.0f;
    // Started once the fired call's slot is free, so a stale entry acting on its old slot would
    // hit this tween.
    const auto other = FloatTo(v, 1.0f, 1.0f);
    DelayedCaller::KillEvery();
    EXPECT_EQ(DelayedCaller::Count(), 0u);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(other.IsActive());  // the recycled slot is not touched
}

TEST_F(DelayedCallerTest, KillByCallbackMatchesTheSameFunctionOnTheSameObject) {
    Counter counter, stranger;
    DelayedCaller::DelayedCall(0.0f, Action(&counter, &Counter::A));  // fires before the kill
    Step();
    DelayedCaller::DelayedCall(0.1f, Action(&counter, &Counter::A));
    DelayedCaller::DelayedCall(0.1f, Action(&counter, &Counter::B));
    DelayedCaller::DelayedCall(0.1f, Action(&stranger, &Counter::A));
    DelayedCaller::DelayedCall(0.1f, Action(&counter, &Counter::A));
    // Five entries were filed; this removes the fired one and the two pending calls to A on
    // counter, leaving B and the stranger's.
    DelayedCaller::Kill(Action(&counter, &Counter::A));
    EXPECT_EQ(DelayedCaller::Count(), 2u);  // the fired entry went too
    Step(10);
    EXPECT_EQ(counter.a, 1);
    EXPECT_EQ(counter.b, 1);
    EXPECT_EQ(stranger.a, 1);

    // A lambda's identity is shared by its copies only.
    int fired = 0;
    const Action lambda = [&] { ++fired; };
    DelayedCaller::DelayedCall(0.1f, lambda);
    DelayedCaller::DelayedCall(0.1f, [&] { ++fired; });
    DelayedCaller::Kill(lambda);
    Step(10);
    EXPECT_EQ(fired, 1);
}

TEST_F(DelayedCallerTest, IgnoringTheTimeScaleCountsRealTime) {
    int real = 0, game = 0;
    DelayedCaller::DelayedCall(0.1f, [&] { ++real; }, false, false, true);
    DelayedCaller::DelayedCall(0.1f, [&] { ++game; });
    // Update takes the scaled step first and the real step second; after five counted steps the
    // real clock stands at 0.1 s and the game clock at 0.
    for (int i = 0; i < 6; ++i) Tweens::Update(0.0f, 0.02f);  // time scale 0
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 0);
}

TEST_F(DelayedCallerTest, ACallbackMayCancelEveryPendingCall) {
    // A state change raised from a delayed call cancels all calls, its own included.
    int later = 0, self = 0;
    // The call loops, so without the kill it would fire again during the last five updates and
    // self would pass 1.
    DelayedCaller::DelayedCall(0.02f, [&] {
        ++self;
        DelayedCaller::KillEvery();
        // Filed after the registry was emptied, so it is the one entry that Count reports.
        DelayedCaller::DelayedCall(0.02f, [&] { ++later; });
    }, true);
    DelayedCaller::DelayedCall(0.04f, [&] { ++later; });
    Step(1 + 1);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(DelayedCaller::Count(), 1u);
    Step(5);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(later, 1);  // only the call scheduled after the cancel
}

TEST_F(DelayedCallerTest, ACallIntoADestroyedComponentDoesNothingAndIsDropped) {
    tween_test::Listener& listener = NewListener();
    DelayedCaller::DelayedCall(&listener, 0.1f, Action(&listener, &tween_test::Listener::Hear), true);
    // Fires once at 0.1 s; the 20 updates after the destruction would leave room for four more
    // firings.
    Step(6);
    EXPECT_EQ(tween_test::Listener::calls, 1);
    DestroyNow(listener);
    Step(20);
    EXPECT_EQ(tween_test::Listener::calls, 1);
    EXPECT_EQ(Tweens::activeTweens(), 0);  // the looping call is gone, not idling
}

}  // namespace
