#pragma once
// Plays named states, each a keyframed clip (AnimationClip.h) of the
// transforms, colours and active flags of the objects below it, and moves
// between states on triggers or when a clip ends.
//
// Authored in a template (or scene) as component fields:
//   {"type": "Animator", "fields": {
//       "defaultState": "Idle",                 ("" or absent: the first state)
//       "speed": 1,
//       "states": [
//           {"name": "Idle", "clip": {"duration": 1, "loop": true, "curves": [...]}},
//           {"name": "Cheering", "clip": {...}}, {"name": "Dance", "speed": 2, "clip": {...}}],
//       "transitions": [
//           {"from": "Idle", "trigger": "Cheer", "to": "Cheering"},  (a trigger transition)
//           {"from": "*", "trigger": "Reset", "to": "Idle"},         ("*": from any state)
//           {"from": "Cheering", "to": "Idle"}]}}                    (no trigger: when the clip ends)
//
// Behaviour:
// - On creation the animator enters its default state and poses it at time 0
//   (unless a state was played before the object was first active).
// - Each frame (OnUpdate, scaled time) it first takes the first trigger
//   transition, in authored order, whose `from` is the current state or "*"
//   and whose trigger is set (that trigger is consumed and the new state
//   starts at 0); then it advances the current state's time by the frame
//   time times `speed` times the state's speed; then, if the state's clip
//   does not loop and has reached its end, it takes the first transition
//   without a trigger whose `from` is the current state (the time past the
//   end carries into the new state); finally it poses the current state.
// - A trigger stays set until a transition consumes it or ResetTrigger
//   clears it, even while no transition of the current state uses it.
// - Play(name) switches at once and poses the state; playing the current
//   state again continues it, unless a normalized start time is given.
//   An unknown name logs an error and changes nothing.
// - Targets are found when a state is entered; a missing child path or an
//   unknown property logs one warning and that curve is skipped.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/AnimationClip.h"

namespace engine {

class Transform;
class SpriteRenderer;
class MeshRenderer;

struct AnimatorState : reflect::Reflected {
    PARCEL_TYPE(AnimatorState, ::engine::reflect::Reflected)
public:
    std::string name;
    float speed = 1.0f;
    AnimationClip clip;

    static void Describe(reflect::Fields<AnimatorState>& f);
};

struct AnimatorTransition : reflect::Reflected {
    PARCEL_TYPE(AnimatorTransition, ::engine::reflect::Reflected)
public:
    std::string from;     // a state's name, or "*" for any state
    std::string trigger;  // "" : taken when a non-looping clip of `from` ends
    std::string to;

    AnimatorTransition() = default;
    AnimatorTransition(std::string f, std::string t, std::string dest)
        : from(std::move(f)), trigger(std::move(t)), to(std::move(dest)) {}

    static void Describe(reflect::Fields<AnimatorTransition>& f);
};

class Animator : public Component {
    PARCEL_TYPE(Animator, ::engine::Component)
public:
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;
    float speed = 1.0f;

    static void Describe(reflect::Fields<Animator>& f);

    // Switches to the named state now and poses it. normalizedTime < 0: from
    // the start, or where it is when the state is already current;
    // otherwise from that fraction of the clip.
    void Play(const std::string& stateName, float normalizedTime = -1.0f);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    bool HasState(const std::string& name) const;

    // "" while no state is current (no states authored).
    const std::string& currentStateName() const;
    // Seconds since the current state started, over its clip's duration (it
    // keeps growing past 1 while a looping clip repeats).
    float normalizedTime() const;
    // One update as if a frame of `seconds` had passed: trigger transitions,
    // time (times `speed` and the state's speed), the exit transition, the
    // pose. OnUpdate calls it with the scaled frame time.
    void Advance(float seconds);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    struct Binding {
        AnimatedProperty property = AnimatedProperty::Unknown;
        Ref<Transform> target;
        Ref<SpriteRenderer> sprite;
        Ref<MeshRenderer> mesh;
        Ref<Component> graphic;  // a canvas graphic (CanvasPass)
    };

    int FindState(const std::string& name) const;
    void Enter(int stateIndex, float time);
    void Bind();
    void Pose();
    bool TakeTriggerTransition();
    bool TakeExitTransition();

    int current_ = -1;
    float time_ = 0.0f;  // seconds of state time since the current state started
    bool prepared_ = false;
    std::vector<std::string> triggers_;
    std::vector<Binding> bindings_;  // one per curve of the current state's clip
};

}  // namespace engine
