/*
 * Tests animation from single curves and clip times up to an animator that poses a small object
 * hierarchy. The fixture builds the hierarchy inactive, lets a callback fill in states and
 * transitions, then activates it. Tests advance time with Frames and read the result back from
 * transforms, colours, active flags and the current state. Most expected numbers follow from
 * linear interpolation at the elapsed clip time.
 */
#include <gtest/gtest.h>

#include "FxTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"

namespace {

using engine::AnimationCurve;
using engine::AnimationKeyframe;
using engine::Animator;
using engine::Vector3;
using engine::Vector4;

// Stores the keys in the order given; a caller that passes them out of order has to call SortKeys
// before sampling.
AnimationCurve Curve(std::string path, std::string property, std::vector<AnimationKeyframe> keys, bool step = false) {
    AnimationCurve c;
    c.path = std::move(path);
    c.property = std::move(property);
    c.keys = std::move(keys);
    c.step = step;
    return c;
}

// Sets only the name and the clip; whatever else a state holds keeps its default.
engine::AnimatorState State(std::string name, float duration, bool loop, std::vector<AnimationCurve> curves = {}) {
    engine::AnimatorState s;
    s.name = std::move(name);
    s.clip.duration = duration;
    s.clip.loop = loop;
    s.clip.curves = std::move(curves);
    return s;
}

struct SampleCase {
    float time;
    bool step;
    Vector3 expected;
};

TEST(AnimationCurveTest, SamplesLinearlyOrStepwiseAndHoldsTheEnds) {
    const AnimationCurve linear = Curve("", "localPosition",
                                        {{0.0f, Vector3(0, 0, 0)}, {1.0f, Vector3(2, 4, -2)}, {2.0f, Vector3(2, 0, 0)}});
    // Times outside the keys hold the nearest end. Between keys the value is a blend: t=0.25 gives
    // a quarter of (2, 4, -2), and t=1.5 lies halfway from (2, 4, -2) to (2, 0, 0), so (2, 2, -1).
    // A stepped curve keeps the earlier key until the next key's exact time: 0.99 still gives the
    // first, 1.0 the second.
    const SampleCase cases[] = {
        {-1.0f, false, {0, 0, 0}}, {0.25f, false, {0.5f, 1, -0.5f}}, {1.0f, false, {2, 4, -2}},
        {1.5f, false, {2, 2, -1}}, {5.0f, false, {2, 0, 0}},       {0.99f, true, {0, 0, 0}},
        {1.0f, true, {2, 4, -2}},  {1.9f, true, {2, 4, -2}},
    };
    for (const SampleCase& c : cases) {
        AnimationCurve curve = linear;
        curve.step = c.step;
        const engine::AnimationValue v = curve.Evaluate(c.time);
        EXPECT_EQ(v.count, 3);
        EXPECT_NEAR(glm::distance(Vector3(v.value), c.expected), 0.0f, 1e-5f) << "t=" << c.time << " step=" << c.step;
    }
    // A curve without keys reports zero components, which sets "no value" apart from a value of
    // zero.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f).count, 0);

    AnimationCurve unsorted = Curve("", "localScale", {{1.0f, Vector3(1)}, {0.0f, Vector3(0)}});
    unsorted.SortKeys();
    EXPECT_NEAR(unsorted.Evaluate(0.5f).value.x, 0.5f, 1e-6f);

    // The curve is not marked as stepped, yet 0.9 must give 1; a linear blend would give 0.1.
    const AnimationCurve active = Curve("", "active", {{0.0f, 1.0f}, {1.0f, 0.0f}});
    EXPECT_EQ(active.Evaluate(0.9f).value.x, 1.0f);  // never in between
}

TEST(AnimationClipTest, ClipTimeWrapsWhenLoopingAndHoldsOtherwise) {
    engine::AnimationClip clip;
    clip.duration = 2.0f;
    // Past the end of a 2 s clip, time is held at 2 without looping. With looping, 3 s wraps to 1
    // s, and exactly 4 s wraps to 0 and not to the clip's end.
    EXPECT_FLOAT_EQ(clip.ClipTime(3.0f), 2.0f);
    clip.loop = true;
    EXPECT_FLOAT_EQ(clip.ClipTime(3.0f), 1.0f);
    EXPECT_FLOAT_EQ(clip.ClipTime(4.0f), 0.0f);
}

class AnimatorTest : public fx_test::FxTest {
protected:
    // An animator on "Rig" with a child "Arm/Hand"; states are added by
    // `configure` before the object becomes active.
    Animator* MakeAnimator(const std::function<void(Animator&)>& configure) {
        engine::GameObject* rig = Make("Rig");
        // Kept inactive while the component is added, so that the starting state is chosen only
        // after configure has filled in the list.
        rig->SetActive(false);
        engine::GameObject* arm = Make("Arm", rig);
        hand = Make("Hand", arm);
        auto* animator = rig->AddComponent<Animator>();
        configure(*animator);
        rig->SetActive(true);
        return animator;
    }
    // Belongs to the rig built last: a second MakeAnimator call in the same test points it at the
    // new rig's Hand.
    engine::GameObject* hand = nullptr;
};

TEST_F(AnimatorTest, EntersTheDefaultStateOnCreationAndPosesIt) {
    Animator* a = MakeAnimator([](Animator& a) {
        // The default is deliberately the second entry, so that merely picking the first state
        // would fail the test.
        a.states = {State("Idle", 1, true), State("Wave", 1, true, {Curve("Arm/Hand", "localPosition",
                                                                         {{0, Vector3(1, 2, 3)}, {1, Vector3(3, 2, 3)}})})};
        a.defaultState = "Wave";
    });
    EXPECT_EQ(a->currentStateName(), "Wave");
    // No frame has run yet, so activation itself must have applied the pose at time 0.
    EXPECT_EQ(hand->transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.0f);

    // With no default named, the first state in the list is entered.
    Animator* first = MakeAnimator([](Animator& a) { a.states = {State("Idle", 1, true), State("Other", 1, true)}; });
    EXPECT_EQ(first->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, PlayBeforeTheObjectIsFirstActiveWinsOverTheDefaultState) {
    Animator* a = MakeAnimator([](Animator& a) {
        a.states = {State("Idle", 1, true), State("Death", 1, false)};
        // Called while the rig is still inactive; the request has to survive activation, which
        // would otherwise enter Idle.
        a.Play("Death");
    });
    EXPECT_EQ(a->currentStateName(), "Death");
}

TEST_F(AnimatorTest, AnimatesTransformsColoursAndActivityOverScaledTime) {
    engine::GameObject* spriteObject = nullptr;
    engine::GameObject* meshObject = nullptr;
    engine::GameObject* uiObject = nullptr;
    Animator* a = MakeAnimator([&](Animator& a) {
        // The coloured objects are created under the animator's object before it is activated, so
        // the curve paths can already be resolved when the state starts.
        spriteObject = Make("Sprite", &a.gameObject());
        spriteObject->AddComponent<engine::SpriteRenderer>();
        meshObject = Make("Mesh", &a.gameObject());
        meshObject->AddComponent<engine::MeshRenderer>();
        uiObject = Make("Label", &a.gameObject());
        uiObject->AddComponent<engine::Graphic>();
        a.states = {State("Show", 2, true,
                          {Curve("Arm/Hand", "localPosition", {{0, Vector3(0)}, {2, Vector3(4, 0, 0)}}),
                           Curve("Arm", "localEulerAngles", {{0, Vector3(0)}, {2, Vector3(0, 180, 0)}}),
                           Curve("", "localScale", {{0, Vector3(1)}, {2, Vector3(3)}}),
                           Curve("Sprite", "color", {{0, Vector4(1, 0, 0, 1)}, {2, Vector4(0, 0, 1, 0)}}),
                           Curve("Mesh", "color", {{0, Vector3(0, 1, 0)}, {2, Vector3(0, 0, 0)}}),
                           Curve("Label", "color", {{0, Vector4(1, 1, 1, 0)}, {2, Vector4(1, 1, 1, 1)}}),
                           Curve("Arm/Hand", "active", {{0, 1.0f}, {1, 0.0f}})})};
    });
    engine::Time::set_timeScale(0.5f);
    Frames(25, 0.04f);  // 1 s real, 0.5 s of game time: a quarter of the clip
    // Clip time is 0.5 s of 2 s, so every blended value is a quarter of the way along: x is 4 *
    // 0.25 = 1, the angle 180 * 0.25 = 45, the scale 1 + 2 * 0.25 = 1.5, and a channel going from
    // 1 to 0 stands at 0.75.
    EXPECT_NEAR(hand->transform().localPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(hand->transform().parent()->localEulerAngles().y, 45.0f, 1e-3f);
    EXPECT_NEAR(a->transform().localScale().z, 1.5f, 1e-4f);
    const engine::Color sprite = spriteObject->GetComponent<engine::SpriteRenderer>()->color;
    EXPECT_NEAR(sprite.r, 0.75f, 1e-4f);
    EXPECT_NEAR(sprite.a, 0.75f, 1e-4f);
    const engine::Color mesh = meshObject->GetComponent<engine::MeshRenderer>()->color;
    EXPECT_NEAR(mesh.g, 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(mesh.a, 1.0f);  // three numbers leave the alpha alone
    EXPECT_NEAR(uiObject->GetComponent<engine::Graphic>()->color.a, 0.25f, 1e-4f);
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_NEAR(a->normalizedTime(), 0.25f, 1e-4f);

    engine::Time::set_timeScale(1.0f);
    // The animator's own speed multiplies the frame time: 10 * 0.04 s * 2 = 0.8 s on top of the
    // 0.5 s already played. That passes the key at 1 s which switches the hand off, and x becomes
    // 4 * 1.3 / 2 = 2.6.
    a->speed = 2.0f;
    Frames(10, 0.04f);  // 0.8 s more of clip time: at 1.3 s
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_NEAR(hand->transform().localPosition().x, 2.6f, 1e-3f);

    Frames(25, 0.04f);  // 2 s more: 3.3 s, looped to 1.3 s
    EXPECT_NEAR(hand->transform().localPosition().x, 2.6f, 1e-3f);
    // Normalized time keeps counting through loops: 3.3 s / 2 s = 1.65, one finished pass plus
    // 0.65 of the next. Only the pose uses the wrapped time.
    EXPECT_NEAR(a->normalizedTime(), 1.65f, 1e-3f);
}

TEST_F(AnimatorTest, TriggersMoveBetweenStatesAndStaySetUntilUsed) {
    Animator* a = MakeAnimator([](Animator& a) {
        a.states = {State("Idle", 1, true), State("Run", 1, true), State("Jump", 1, true)};
        // Each entry reads from, trigger, to; a from of "*" matches whichever state is current.
        a.transitions = {{"Idle", "Go", "Run"}, {"Run", "Hop", "Jump"}, {"*", "Reset", "Idle"}};
    });
    a->SetTrigger("Hop");  // no transition from Idle uses it: it waits
    Frames(3);
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_TRUE(a->IsTriggerSet("Hop"));

    a->SetTrigger("Go");
    EXPECT_EQ(a->currentStateName(), "Idle");  // taken in the next update
    // Hop is also set and would lead on from Run, but the animator stops at Run: one update takes
    // only one transition here.
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Run");
    EXPECT_FALSE(a->IsTriggerSet("Go"));
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Jump");  // the waiting trigger fires now
    EXPECT_FALSE(a->IsTriggerSet("Hop"));

    a->SetTrigger("Reset");
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Idle");  // from any state
    EXPECT_NEAR(a->normalizedTime(), 0.02f, 1e-5f);  // the new state ran this frame

    a->SetTrigger("Go");
    // Withdrawn before an update could see it, so the frames that follow leave Idle alone.
    a->ResetTrigger("Go");
    Frames(2);
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ExitTransitionFollowsTheEndOfAOneShotClip) {
    Animator* a = MakeAnimator([](Animator& a) {
        a.states = {State("Idle", 1, true), State("Cheering", 0.3f, false,
                                                  {Curve("Arm/Hand", "localPosition", {{0, Vector3(0)}, {0.3f, Vector3(3, 0, 0)}})}),
                    State("Death", 0.5f, false, {Curve("Arm/Hand", "localScale", {{0, Vector3(1)}, {0.5f, Vector3(0)}})})};
        a.transitions = {{"Cheering", "", "Idle"}};
    });
    // At 0.25 s of the 0.3 s clip, x is 3 * 0.25 / 0.3 = 2.5.
    a->Play("Cheering");
    Frames(5, 0.05f);  // 0.25 s
    EXPECT_EQ(a->currentStateName(), "Cheering");
    EXPECT_NEAR(hand->transform().localPosition().x, 2.5f, 1e-4f);
    Frames(2, 0.05f);  // 0.35 s: the clip ended 0.05 s ago
    EXPECT_EQ(a->currentStateName(), "Idle");
    // The time left over after the clip's end is carried into the next state: 0.35 - 0.3 = 0.05 s
    // of a 1 s clip.
    EXPECT_NEAR(a->normalizedTime(), 0.05f, 1e-4f);

    a->Play("Death");  // no transition out: it holds its last pose
    Frames(20, 0.05f);
    EXPECT_EQ(a->currentStateName(), "Death");
    EXPECT_EQ(hand->transform().localScale(), Vector3(0));
    // The pose stays at the last key while the normalized time runs on past 1, so it can show that
    // a one-shot clip is over.
    EXPECT_GT(a->normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceContinuesTheCurrentStateAndIgnoresUnknownNames) {
    Animator* a = MakeAnimator([](Animator& a) {
        a.states = {State("Idle", 1, true),
                    State("Move", 1, false, {Curve("Arm/Hand", "localPosition", {{0, Vector3(0)}, {1, Vector3(10, 0, 0)}})})};
    });
    // The second argument sets where in the clip play begins; halfway along this one, x is 5
    // without a frame having run.
    a->Play("Move", 0.5f);
    EXPECT_EQ(a->currentStateName(), "Move");
    EXPECT_NEAR(hand->transform().localPosition().x, 5.0f, 1e-4f);  // posed at once
    Frames(10, 0.02f);
    a->Play("Move");  // already playing: carries on
    // 0.5 from the start offset plus 10 * 0.02 s of a 1 s clip. Starting over would have put this
    // at 0.
    EXPECT_NEAR(a->normalizedTime(), 0.7f, 1e-4f);

    // An unknown name logs one error and leaves both the state and its time untouched.
    LogCapture log;
    a->Play("Dance");
    EXPECT_EQ(log.Count("[Animator] No state named \"Dance\" on Rig"), 1);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(a->currentStateName(), "Move");
    EXPECT_NEAR(a->normalizedTime(), 0.7f, 1e-4f);

    // 0.7 + 20 * 0.02 = 1.1, past the end. The same call that carried on above now begins again
    // from 0.
    Frames(20, 0.02f);  // past the end of the one-shot clip
    a->Play("Move");  // ended: a new play starts it over
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.0f);
    EXPECT_NEAR(hand->transform().localPosition().x, 0.0f, 1e-5f);
}

TEST_F(AnimatorTest, BrokenCurvesWarnOnceAndTheRestStillPlay) {
    // Capturing starts before the animator exists, so warnings raised during activation are
    // counted too.
    LogCapture log;
    Animator* a = MakeAnimator([](Animator& a) {
        a.states = {State("Idle", 1, true,
                          {Curve("Arm/Missing", "localPosition", {{0, Vector3(1)}}),
                           Curve("Arm/Hand", "wobble", {{0, Vector3(1)}}),
                           Curve("Arm/Hand", "localPosition", {{0, 1.0f}}),  // too few numbers
                           Curve("Arm/Hand", "localScale", {{0, Vector3(2)}, {1, Vector3(4)}})})};
    });
    Frames(25, 0.02f);
    // One line for each of the three broken curves, even though the state is posed over 25 frames:
    // a warning repeated per frame would show up here.
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.Errors(), 0);
    // 25 * 0.02 = 0.5 s, halfway from 2 to 4. The intact curve must not suffer from the broken
    // ones listed before it.
    EXPECT_NEAR(hand->transform().localScale().x, 3.0f, 1e-4f);
    EXPECT_EQ(hand->transform().localPosition(), Vector3(0));
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ReadsStatesFromAuthoredFieldsAndTemplateCopiesKeepThem) {
    const auto scene = engine::reflect::Json::parse(R"({"objects": [{
        "name": "Receiver",
        "components": [{"type": "Animator", "fields": {
            "defaultState": "Idle",
            "states": [
                {"name": "Idle", "clip": {"duration": 1, "loop": true, "curves": []}},
                {"name": "Cheering", "speed": 2, "clip": {"duration": 1, "loop": false, "curves": [
                    {"path": "Body", "property": "localPosition",
                     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 1, 0]}]},
                    {"path": "Body", "property": "active", "step": true,
                     "keys": [{"time": 0, "value": 1}]}]}}],
            "transitions": [{"from": "*", "trigger": "Cheer", "to": "Cheering"},
                            {"from": "Cheering", "to": "Idle"}]}}],
        "children": [{"name": "Body"}]}]})");
    engine::World::Get().Adopt(engine::Assets::BuildScene("Authored", scene), engine::World::Get().activeSceneHandle());
    auto* a = engine::FindObjectOfType<Animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->states.size(), 2u);
    // The component count comes from the authored value: an array of three numbers gives 3, a bare
    // number gives 1.
    EXPECT_EQ(a->states[1].clip.curves[0].keys[1].value.count, 3);
    EXPECT_EQ(a->states[1].clip.curves[1].keys[0].value.count, 1);
    EXPECT_EQ(a->transitions[1].trigger, "");

    engine::GameObject* copy = engine::Instantiate(a->gameObject());
    auto* b = copy->GetComponent<Animator>();
    // Only the copy is triggered. The original staying in Idle further down shows that the two do
    // not share running state.
    b->SetTrigger("Cheer");
    Frames(10, 0.02f);  // twice the speed: 0.4 of the clip
    EXPECT_EQ(b->currentStateName(), "Cheering");
    // The new state already runs in the frame that enters it, so all ten frames count: 10 * 0.02 *
    // 2 = 0.4 of the way to y = 1.
    EXPECT_NEAR(copy->transform().Find("Body")->localPosition().y, 0.4f, 1e-4f);
    EXPECT_EQ(a->currentStateName(), "Idle");
    // Another 20 * 0.02 * 2 = 0.8 brings the clip to 1.2, past its end, so the copy has gone back
    // to Idle.
    Frames(20, 0.02f);
    EXPECT_EQ(b->currentStateName(), "Idle");
}

}  // namespace
