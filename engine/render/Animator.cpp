/*
 * Runs a state machine over keyframed clips and writes the sampled values into transforms, colours
 * and active flags. Every change of state goes through Enter, which sets the state index and time
 * and then has Bind look up the curve targets; Pose afterwards samples the curves and writes to
 * those targets. Advance drives this once per frame in a fixed order: trigger transition, time
 * step, exit transition, pose. The bindings match the current clip's curves by index, so they have
 * to be rebuilt whenever the state changes.
 */
#include "engine/render/Animator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/CanvasPass.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void AnimatorState::Describe(reflect::Fields<AnimatorState>& f) {
    f("name", &AnimatorState::name)("speed", &AnimatorState::speed)("clip", &AnimatorState::clip);
}

void AnimatorTransition::Describe(reflect::Fields<AnimatorTransition>& f) {
    f("from", &AnimatorTransition::from)("trigger", &AnimatorTransition::trigger)("to", &AnimatorTransition::to);
}

void Animator::Describe(reflect::Fields<Animator>& f) {
    f("states", &Animator::states)("transitions", &Animator::transitions)("defaultState", &Animator::defaultState)(
        "speed", &Animator::speed);
}

namespace {
// currentStateName returns a reference, so the case without a state needs a string that outlives
// the call.
const std::string kNoState;
const std::string kAnyState = "*";
}  // namespace

// Returns the index of the first state with that name, so a later duplicate is unreachable by
// name, or -1 when there is none.
int Animator::FindState(const std::string& name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Animator::HasState(const std::string& name) const { return FindState(name) >= 0; }

const std::string& Animator::currentStateName() const {
    // The upper bound matters because `states` is public and may have shrunk since the index was
    // set.
    if (current_ < 0 || current_ >= static_cast<int>(states.size())) return kNoState;
    return states[static_cast<std::size_t>(current_)].name;
}

float Animator::normalizedTime() const {
    if (current_ < 0 || current_ >= static_cast<int>(states.size())) return 0.0f;
    const float duration = states[static_cast<std::size_t>(current_)].clip.duration;
    // Uses the unwrapped time: 3 s into a looping 2 s clip gives 1.5. A clip without length counts
    // as finished, which also avoids dividing by zero.
    return duration > 0.0f ? time_ / duration : 1.0f;
}

void Animator::SetTrigger(const std::string& name) {
    // Each name is held once, so setting a trigger twice before it is consumed causes one
    // transition, not two.
    if (!IsTriggerSet(name)) triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) { std::erase(triggers_, name); }

bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::OnCreate() {
    // A Play made while the object was still inactive wins over the default state.
    if (states.empty() || current_ >= 0) return;
    int first = 0;
    if (!defaultState.empty()) {
        // An unknown default state is logged and replaced by the first state, so the object still
        // animates.
        first = FindState(defaultState);
        if (first < 0) {
            Log::Error("[Animator] No state named \"" + defaultState + "\" on " + gameObject().name() +
                       "; starting in \"" + states.front().name + "\"");
            first = 0;
        }
    }
    Enter(first, 0.0f);
    Pose();
}

void Animator::OnUpdate() { Advance(Time::deltaTime()); }

void Animator::Play(const std::string& stateName, float normalizedTime) {
    const int index = FindState(stateName);
    if (index < 0) {
        Log::Error("[Animator] No state named \"" + stateName + "\" on " + gameObject().name());
        return;
    }
    // Refers to the requested state's clip, which is the clip `time_` belongs to only if that
    // state is already current; `ended` therefore counts only together with the index comparison
    // below.
    const AnimationClip& clip = states[static_cast<std::size_t>(index)].clip;
    if (normalizedTime < 0.0f) {
        // The current state carries on, unless it is a one-shot clip that has ended.
        const bool ended = !clip.loop && time_ >= clip.duration;
        if (index == current_ && !ended) return;
        Enter(index, 0.0f);
    } else {
        // A start of 0.5 in a 2 s clip enters at 1 s. The max keeps a negative duration from
        // producing a negative time.
        Enter(index, normalizedTime * std::max(clip.duration, 0.0f));
    }
    Pose();
}

void Animator::Advance(float seconds) {
    if (current_ >= static_cast<int>(states.size())) current_ = -1;  // states replaced by code
    if (current_ < 0) return;
    // Runs before the time step, so a newly triggered state already receives this frame's seconds.
    // At most one trigger transition is taken per call.
    TakeTriggerTransition();
    // Has to be fetched after the trigger transition, which may have changed `current_`; otherwise
    // the old state's speed and clip would be used.
    const AnimatorState& state = states[static_cast<std::size_t>(current_)];
    // A negative speed runs the state backwards until it stops at 0.
    time_ = std::max(0.0f, time_ + seconds * speed * state.speed);
    if (!state.clip.loop && time_ >= state.clip.duration) TakeExitTransition();
    Pose();
}

bool Animator::TakeTriggerTransition() {
    const std::string& from = currentStateName();
    for (const AnimatorTransition& t : transitions) {
        if (t.trigger.empty() || (t.from != from && t.from != kAnyState) || !IsTriggerSet(t.trigger)) continue;
        // Consumed before the target is looked up, so a transition to a missing state logs once
        // per trigger instead of on each frame.
        ResetTrigger(t.trigger);
        const int to = FindState(t.to);
        if (to < 0) {
            Log::Error("[Animator] Transition on \"" + t.trigger + "\" leads to no state named \"" + t.to + "\" on " +
                       gameObject().name());
            return false;
        }
        Enter(to, 0.0f);
        return true;
    }
    return false;
}

// Takes the first matching transition without a trigger, where "*" matches as well. A missing
// target ends the search: later candidates are not tried and the current state stays.
bool Animator::TakeExitTransition() {
    const std::string& from = currentStateName();
    for (const AnimatorTransition& t : transitions) {
        if (!t.trigger.empty() || (t.from != from && t.from != kAnyState)) continue;
        const int to = FindState(t.to);
        if (to < 0) {
            Log::Error("[Animator] Transition from \"" + from + "\" leads to no state named \"" + t.to + "\" on " +
                       gameObject().name());
            return false;
        }
        const AnimatorState& ending = states[static_cast<std::size_t>(current_)];
        // The part of the frame past the end belongs to the next state, in its own time.
        const float overshoot = time_ - ending.clip.duration;
        // Example: a 1 s clip at speed 1 has reached 1.1 s and the next state has speed 2, so the
        // 0.1 s left over becomes a start time of 0.2 s. The animator's own speed applies to both
        // states and cancels out. An ending speed of 0 makes the next state start at 0.
        const float rate = ending.speed != 0.0f ? states[static_cast<std::size_t>(to)].speed / ending.speed : 0.0f;
        Enter(to, std::max(0.0f, overshoot * rate));
        return true;
    }
    return false;
}

void Animator::Enter(int stateIndex, float time) {
    // Sorts the keys of all states on the first entry, because Evaluate needs them in time order.
    // This happens once per animator, so keys added later must already be in order.
    if (!prepared_) {
        for (AnimatorState& s : states)
            for (AnimationCurve& c : s.clip.curves) c.SortKeys();
        prepared_ = true;
    }
    // Both are set before Bind, which reads `current_` to find the clip.
    current_ = stateIndex;
    time_ = time;
    Bind();
}

// Resolves each curve's target once per state entry, so Pose needs no lookups by name. Each
// binding starts out as Unknown, and its target and property are filled in last; a curve rejected
// by any check on the way therefore stays Unknown and Pose passes over it.
void Animator::Bind() {
    const AnimatorState& state = states[static_cast<std::size_t>(current_)];
    const auto& curves = state.clip.curves;
    bindings_.assign(curves.size(), Binding{});
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const AnimationCurve& curve = curves[i];
        Binding& b = bindings_[i];
        const std::string where = " in state \"" + state.name + "\" of " + gameObject().name();
        const AnimatedProperty property = curve.animatedProperty();
        if (property == AnimatedProperty::Unknown) {
            Log::Warning("[Animator] Unknown property \"" + curve.property + "\"" + where);
            continue;
        }
        Transform* target = curve.path.empty() ? &transform() : transform().Find(curve.path);
        if (!target) {
            Log::Warning("[Animator] No object at \"" + curve.path + "\"" + where);
            continue;
        }
        const int needed = AnimationCurve::RequiredCount(property);
        // A single key that is too short rejects the whole curve, since Pose reads x, y and z
        // without checking the count. A curve without keys passes here and is skipped in Pose.
        if (std::any_of(curve.keys.begin(), curve.keys.end(),
                        [needed](const AnimationKeyframe& k) { return k.value.count < needed; })) {
            Log::Warning("[Animator] Keys of \"" + curve.property + "\" need " + std::to_string(needed) +
                         " numbers" + where);
            continue;
        }
        if (property == AnimatedProperty::Color) {
            GameObject& object = target->gameObject();
            // The first match wins: a sprite hides a mesh, and a mesh hides a canvas graphic.
            // `graphicOf` is null without a UI layer, hence the test before the call.
            b.sprite = object.GetComponent<SpriteRenderer>();
            if (!b.sprite) b.mesh = object.GetComponent<MeshRenderer>();
            if (!b.sprite && !b.mesh) b.graphic = CanvasPass::graphicOf ? CanvasPass::graphicOf(object) : nullptr;
            if (!b.sprite && !b.mesh && !b.graphic) {
                Log::Warning("[Animator] Nothing coloured at \"" + curve.path + "\"" + where);
                continue;
            }
        }
        b.target = target;
        b.property = property;
    }
}

void Animator::Pose() {
    if (current_ < 0) return;
    const AnimatorState& state = states[static_cast<std::size_t>(current_)];
    const auto& curves = state.clip.curves;
    // `time_` itself stays unwrapped, because the end-of-clip test and normalizedTime need the
    // full running time.
    const float clipTime = state.clip.ClipTime(time_);
    // Checks both sizes, as the clip's curves may have changed since Bind.
    for (std::size_t i = 0; i < curves.size() && i < bindings_.size(); ++i) {
        const Binding& b = bindings_[i];
        Transform* target = b.target.get();
        if (!target || b.property == AnimatedProperty::Unknown) continue;
        const AnimationValue v = curves[i].Evaluate(clipTime);
        if (v.count == 0) continue;
        const Vector3 xyz(v.value);
        switch (b.property) {
            case AnimatedProperty::LocalPosition:
                target->set_localPosition(xyz);
                break;
            case AnimatedProperty::LocalEulerAngles:
                target->set_localEulerAngles(xyz);
                break;
            case AnimatedProperty::LocalScale:
                target->set_localScale(xyz);
                break;
            case AnimatedProperty::Color: {
                Color* color = nullptr;
                if (SpriteRenderer* s = b.sprite.get()) color = &s->color;
                else if (MeshRenderer* m = b.mesh.get()) color = &m->color;
                else if (Component* g = b.graphic.get()) color = CanvasPass::colorOfGraphic(*g);
                if (!color) break;
                color->r = v.value.x;
                color->g = v.value.y;
                color->b = v.value.z;
                // Three-number colours leave the target's present alpha alone.
                if (v.count >= 4) color->a = v.value.w;
                break;
            }
            case AnimatedProperty::Active: {
                const bool active = v.value.x >= 0.5f;
                // Calls SetActive only on a change, not on every frame the value holds.
                if (target->gameObject().activeSelf() != active) target->gameObject().SetActive(active);
                break;
            }
            case AnimatedProperty::Unknown:
                break;
        }
    }
}

PARCEL_REGISTER_TYPE(Animator)

}  // namespace engine
