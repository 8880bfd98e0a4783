/*
 * Samples keyframed curves at a moment in time and converts key values to and from JSON. A player
 * maps its running time into the clip with ClipTime, then passes the result to each curve's
 * Evaluate, which finds the neighbouring keys and blends them. Evaluate relies on keys in
 * ascending time, so SortKeys has to run before the first sample.
 */
#include "engine/render/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/FieldOps.h"

namespace engine {

void AnimationKeyframe::Describe(reflect::Fields<AnimationKeyframe>& f) {
    f("time", &AnimationKeyframe::time)("value", &AnimationKeyframe::value);
}

void AnimationCurve::Describe(reflect::Fields<AnimationCurve>& f) {
    f("path", &AnimationCurve::path)("property", &AnimationCurve::property)("step", &AnimationCurve::step)(
        "keys", &AnimationCurve::keys);
}

void AnimationClip::Describe(reflect::Fields<AnimationClip>& f) {
    f("duration", &AnimationClip::duration)("loop", &AnimationClip::loop)("curves", &AnimationClip::curves);
}

AnimationValue AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The last key at or before `time`; the one after it exists (time < last key's).
    std::size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= time) ++i;
    const AnimationKeyframe& a = keys[i];
    const AnimationKeyframe& b = keys[i + 1];
    if (step || animatedProperty() == AnimatedProperty::Active) return a.value;
    const float span = b.time - a.time;
    // Keys at 0 s (value 0) and 1 s (value 360) sampled at 0.25 s give t = 0.25 and a result of
    // 90.
    const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    // The result keeps the earlier key's count, so going from a 3-number colour key to a 4-number
    // one yields no alpha until the later key is reached.
    AnimationValue out = a.value;
    // Channels the later key lacks hold the earlier key's value.
    for (int c = 0; c < std::min(a.value.count, b.value.count); ++c)
        out.value[c] = a.value.value[c] + (b.value.value[c] - a.value.value[c]) * t;
    return out;
}

AnimatedProperty AnimationCurve::animatedProperty() const {
    if (property == "localPosition") return AnimatedProperty::LocalPosition;
    if (property == "localEulerAngles") return AnimatedProperty::LocalEulerAngles;
    if (property == "localScale") return AnimatedProperty::LocalScale;
    if (property == "color") return AnimatedProperty::Color;
    if (property == "active") return AnimatedProperty::Active;
    return AnimatedProperty::Unknown;
}

int AnimationCurve::RequiredCount(AnimatedProperty p) { return p == AnimatedProperty::Active ? 1 : 3; }

void AnimationCurve::SortKeys() {
    // Stable, so keys that share a time keep their authored order; past the first key, Evaluate
    // lands on the last of them, which makes an instant jump.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const AnimationKeyframe& a, const AnimationKeyframe& b) { return a.time < b.time; });
}

float AnimationClip::ClipTime(float time) const {
    // Leaves early because fmod by zero gives NaN and clamp requires an upper bound no lower than
    // its lower one.
    if (duration <= 0.0f) return 0.0f;
    if (!loop) return std::clamp(time, 0.0f, duration);
    // A 2 s clip at 5 s gives 1, and at exactly 2 s gives 0.
    const float wrapped = std::fmod(std::max(time, 0.0f), duration);
    return wrapped < 0.0f ? 0.0f : wrapped;
}

}  // namespace engine

namespace engine::reflect {

void FieldOps<AnimationValue>::Write(const AnimationValue& value, OrderedJson& out) {
    if (value.count == 1) {
        out = value.value.x;
        return;
    }
    out = OrderedJson::array();
    for (int i = 0; i < value.count; ++i) out.push_back(value.value[i]);
}

void FieldOps<AnimationValue>::Read(AnimationValue& value, const Json& in, ReadContext&) {
    if (in.is_number()) {
        value = AnimationValue(in.get<float>());
        return;
    }
    if (!in.is_array() || in.empty() || in.size() > 4) throw ReadError("expected a number or an array of 1 to 4 numbers");
    // Filled separately and assigned last, so an element that throws midway leaves `value` as it
    // was.
    AnimationValue read;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (!in[i].is_number()) throw ReadError("expected a number or an array of 1 to 4 numbers");
        read.value[static_cast<int>(i)] = in[i].get<float>();
    }
    read.count = static_cast<int>(in.size());
    value = read;
}

}  // namespace engine::reflect
