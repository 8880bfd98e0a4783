/*
 * Drives tween sequences update by update and compares values, callback order and handle state
 * with timelines worked out by hand. A sequence takes over the tweens appended to it: it sets
 * their time, replays or reverses them with its own loops, and kills or completes them with
 * itself. The fixture's FloatTo tweens are linear and the first update after creation counts no
 * time, so after n updates of 0.05 s the position is 0.05 (n - 1).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"

namespace {

using engine::tween::Ease;
using engine::tween::LoopType;
using engine::tween::Sequence;
using engine::tween::Tween;
using engine::tween::Tweens;
using tween_test::TweenTest;

class SequenceTest : public TweenTest {};

TEST_F(SequenceTest, StepsRunOneAfterAnotherAndReadTheirStartWhenReached) {
    float a = 0.0f;
    std::vector<std::string> trace;
    const Sequence seq = Tweens::Sequence()
                             .Append(FloatTo(a, 1.0f, 0.1f))
                             .AppendInterval(0.1f)
                             .AppendCallback([&] { trace.push_back("callback@" + std::to_string(a)); })
                             .Append(FloatTo(a, 3.0f, 0.1f))
                             .OnComplete([&] { trace.push_back("complete"); });
    // Three spans of 0.1 s; the callback adds no length.
    EXPECT_FLOAT_EQ(seq.duration(), 0.3f);
    std::vector<float> values;
    // Samples at 0, 0.05 and so on to 0.35 s. The callback stands at 0.2 s, where a is still 1.
    for (int i = 0; i < 8; ++i) {
        Step(1, 0.05f);
        values.push_back(a);
    }
    // The second tween starts from where the first left the value.
    const std::vector<float> expected = {0, 0.5f, 1, 1, 1, 2, 3, 3};
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], expected[i], 1e-4f) << i;
    EXPECT_EQ(trace, (std::vector<std::string>{"callback@1.000000", "complete"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, AnAppendedTweenIsDrivenOnlyByItsSequence) {
    float a = 0.0f;
    // Appending takes the tween off the library's own clock; running by itself it would have
    // finished at 0.1 s, inside the interval.
    const Tween t = FloatTo(a, 1.0f, 0.1f);
    Tweens::Sequence().AppendInterval(0.2f).Append(t);
    Step(5, 0.05f);  // up to 0.2 s: still in the interval
    EXPECT_EQ(a, 0.0f);
    EXPECT_TRUE(t.IsActive());
    Step(1, 0.05f);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
}

TEST_F(SequenceTest, RestartLoopsReplayFromTheStartValuesOfTheFirstCycle) {
    float x = 0.0f, y = 5.0f;
    int cycles = 0;
    const Sequence seq = Tweens::Sequence()
                             .Append(FloatTo(x, 1.0f, 0.1f))
                             .Append(FloatTo(y, 6.0f, 0.1f))
                             .SetLoops(2, LoopType::Restart)
                             .OnStepComplete([&] { ++cycles; });
    Step(5, 0.05f);  // the end of the first cycle, 0.2 s
    EXPECT_EQ(cycles, 1);
    EXPECT_NEAR(x, 0.0f, 1e-5f);  // rewound for the second cycle
    EXPECT_NEAR(y, 5.0f, 1e-5f);
    y = 100.0f;          // someone else moves it meanwhile
    Step(2, 0.05f);      // 0.1 s into the second cycle: the second tween is reached again
    EXPECT_NEAR(x, 1.0f, 1e-5f);
    EXPECT_NEAR(y, 5.0f, 1e-5f);  // replayed from the value captured at its first start, not re-read
    // 0.35 s in total, halfway through the replay from 5 to 6; a start read again from 100 would
    // give 53 here.
    Step(1, 0.05f);
    EXPECT_NEAR(y, 5.5f, 1e-4f);
    Step(1, 0.05f);
    EXPECT_EQ(y, 6.0f);
    EXPECT_EQ(cycles, 2);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, AYoyoSequenceRunsBackThroughItsSteps) {
    float a = 0.0f;
    std::vector<int> calls;
    Tweens::Sequence()
        .Append(FloatTo(a, 1.0f, 0.1f))
        .AppendCallback([&] { calls.push_back(static_cast<int>(a)); })
        .Append(FloatTo(a, 2.0f, 0.1f))
        .SetLoops(2, LoopType::Yoyo);
    std::vector<float> values;
    // The sequence turns at 0.2 s and crosses the callback at 0.1 and 0.3 s.
    for (int i = 0; i < 10; ++i) {
        Step(1, 0.05f);
        values.push_back(a);
    }
    const std::vector<float> expected = {0, 0.5f, 1, 1.5f, 2, 1.5f, 1, 0.5f, 0, 0};
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], expected[i], 1e-4f) << i;
    // The cast to int truncates, so a value of a just under 1 at either crossing would record 0.
    EXPECT_EQ(calls, (std::vector<int>{1, 1}));  // passed on the way out and on the way back
}

TEST_F(SequenceTest, TheTruckBodyBobLoopsEveryOnePointFiveFourSeconds) {
    engine::GameObject* go = engine::World::Get().CreateGameObject("body");
    engine::Transform& body = go->transform();
    body.set_localPosition(engine::Vector3(0, 0.0f, 0));
    using engine::tween::LocalMoveY;
    // Two yoyo cycles take the body up and back, so a bob lasts twice its time and leaves the
    // height at 0 for the next step to start from.
    auto bob = [&](float height, float time) {
        return LocalMoveY(body, height, time).SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear);
    };
    const Sequence seq = Tweens::Sequence()
                             .Append(bob(0.05f, 0.1f))
                             .Append(bob(0.04f, 0.08f))
                             .AppendInterval(0.4f)
                             .Append(bob(0.03f, 0.1f))
                             .Append(bob(0.04f, 0.06f))
                             .Append(bob(0.03f, 0.08f))
                             .AppendInterval(0.3f)
                             .SetLoops(-1, LoopType::Restart);
    // 0.2 + 0.16 + 0.4 + 0.2 + 0.12 + 0.16 + 0.3, with the time of a bob counted twice.
    EXPECT_NEAR(seq.duration(), 1.54f, 1e-5f);

    std::vector<float> first, second;
    // Spent before sampling because it counts no time: first[i] then stands at 0.02 (i + 1) s.
    Step();  // the update of creation
    for (int i = 0; i < 77; ++i) {  // 77 frames of 0.02 s: one cycle
        Step();
        first.push_back(body.localPosition().y);
    }
    for (int i = 0; i < 77; ++i) {
        Step();
        second.push_back(body.localPosition().y);
    }
    EXPECT_EQ(seq.completedLoops(), 2);
    EXPECT_NEAR(first[4], 0.05f, 1e-4f);         // the first peak at 0.1 s
    EXPECT_NEAR(first[9], 0.0f, 1e-4f);          // back at rest at 0.2 s
    EXPECT_NEAR(first[13], 0.04f, 1e-4f);        // 0.28 s
    for (int i = 18; i < 38; ++i) EXPECT_NEAR(first[i], 0.0f, 1e-4f) << i;  // the pause
    EXPECT_NEAR(first.back(), 0.0f, 1e-6f);
    // A sequence that lost or gained time when it wraps would shift the second cycle against the
    // first.
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_NEAR(first[i], second[i], 2e-4f) << i;
    EXPECT_TRUE(seq.IsActive());
}

TEST_F(SequenceTest, KillingASequenceKillsItsTweens) {
    float a = 0.0f, b = 0.0f;
    int completes = 0;
    const Tween ta = FloatTo(a, 1.0f, 1.0f);
    const Tween tb = FloatTo(b, 2.0f, 1.0f).SetLoops(2, LoopType::Yoyo);
    Sequence seq = Tweens::Sequence().Append(ta).Append(tb).OnComplete([&] { ++completes; });
    // 0.5 s: ta is halfway, and tb, which waits behind it, hasn't been reached.
    Step(2, 0.5f);
    seq.Kill();
    EXPECT_FALSE(ta.IsActive() || tb.IsActive() || seq.IsActive());
    EXPECT_NEAR(a, 0.5f, 1e-5f);
    EXPECT_EQ(completes, 0);

    // With complete, every tween jumps to its end (a two-cycle yoyo to its start) and OnComplete fires.
    a = 0.0f;
    b = 0.5f;
    seq = Tweens::Sequence().Append(FloatTo(a, 1.0f, 1.0f)).Append(FloatTo(b, 2.0f, 1.0f).SetLoops(2, LoopType::Yoyo))
              .OnComplete([&] { ++completes; });
    // No update has run yet, so completion also has to start the tweens: b goes from 0.5 to 2 and
    // back to 0.5.
    seq.Complete();
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.5f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, AStartedSequenceTakesNoMoreSteps) {
    float a = 0.0f;
    const Sequence seq = Tweens::Sequence().AppendInterval(0.1f);
    Step();
    const Tween late = FloatTo(a, 1.0f, 0.1f);
    // The two refused steps give one warning apiece and leave the length at 0.1 s; late stays with
    // the library and runs on its own.
    seq.Append(late).AppendInterval(1.0f);
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_FLOAT_EQ(seq.duration(), 0.1f);
    Step(6, 0.05f);
    EXPECT_EQ(a, 1.0f);  // it ran by itself
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, AnEmptyOrInstantSequenceCompletesInItsFirstUpdate) {
    int completes = 0, calls = 0;
    Tweens::Sequence().OnComplete([&] { ++completes; });
    Tweens::Sequence().AppendCallback([&] { ++calls; }).OnComplete([&] { ++completes; });
    Step();
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Tweens::activeSequences(), 0);

    // Looping forever with no length: one cycle per update, never stuck.
    Tweens::Sequence().AppendCallback([&] { ++calls; }).SetLoops(-1);
    // One call from before plus one per update gives 4; if a zero-length cycle were repeated
    // within an update, the loop would never leave it.
    Step(3);
    EXPECT_EQ(calls, 4);
}

}  // namespace
