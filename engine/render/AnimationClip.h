#pragma once
// Keyframed clips that an Animator plays: each curve drives one property of
// one object below the animator's object.
//
// A clip authored in a template:
//   {"duration": 1.0, "loop": true, "curves": [
//       {"path": "Arm/Hand", "property": "localEulerAngles",
//        "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 360, 0]}]},
//       {"path": "", "property": "color", "step": true,
//        "keys": [{"time": 0, "value": [1, 0, 0, 1]}, {"time": 0.5, "value": [0, 1, 0]}]}]}
// `path` names the target relative to the animator's object ('/' between
// child names, "" for the object itself). `property` is one of
//   "localPosition", "localEulerAngles", "localScale"  (3 numbers)
//   "color"   (3 numbers keep the alpha, 4 set it): the SpriteRenderer's
//             colour, else the MeshRenderer's tint, else the UI Graphic's
//             colour on the target
//   "active"  (1 number: 0 inactive, anything from 0.5 on active; always stepped)
// Values interpolate linearly between keys, or hold each key's value until
// the next with "step". Before the first key the first value holds, after the
// last the last. Keys are sorted by time when the animator starts.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/reflect/Type.h"

namespace engine {

// One to four numbers: a key's value.
struct AnimationValue {
    Vector4 value{0, 0, 0, 0};
    int count = 0;
    AnimationValue() = default;
    AnimationValue(float x) : value(x, 0, 0, 0), count(1) {}
    AnimationValue(Vector3 v) : value(v, 0), count(3) {}
    AnimationValue(Vector4 v) : value(v), count(4) {}
    AnimationValue(Color c) : value(c.r, c.g, c.b, c.a), count(4) {}
};

struct AnimationKeyframe : reflect::Reflected {
    PARCEL_TYPE(AnimationKeyframe, ::engine::reflect::Reflected)
public:
    float time = 0.0f;
    AnimationValue value;

    AnimationKeyframe() = default;
    AnimationKeyframe(float t, AnimationValue v) : time(t), value(v) {}

    static void Describe(reflect::Fields<AnimationKeyframe>& f);
};

enum class AnimatedProperty { Unknown, LocalPosition, LocalEulerAngles, LocalScale, Color, Active };

struct AnimationCurve : reflect::Reflected {
    PARCEL_TYPE(AnimationCurve, ::engine::reflect::Reflected)
public:
    std::string path;
    std::string property;
    bool step = false;
    std::vector<AnimationKeyframe> keys;

    static void Describe(reflect::Fields<AnimationCurve>& f);

    // The value at `time` seconds (count 0 when the curve has no keys).
    AnimationValue Evaluate(float time) const;
    // The property named by `property` (Unknown for any other text).
    AnimatedProperty animatedProperty() const;
    // Numbers a key of this property needs at least (1 for "active", 3 otherwise).
    static int RequiredCount(AnimatedProperty property);
    void SortKeys();
};

struct AnimationClip : reflect::Reflected {
    PARCEL_TYPE(AnimationClip, ::engine::reflect::Reflected)
public:
    float duration = 1.0f;  // seconds
    bool loop = false;
    std::vector<AnimationCurve> curves;

    static void Describe(reflect::Fields<AnimationClip>& f);

    // Where in the clip `time` seconds after its start falls: wrapped into
    // [0, duration) when looping, held at duration otherwise.
    float ClipTime(float time) const;
};

}  // namespace engine

namespace engine::reflect {

// Authored as a number or an array of up to four numbers.
template <>
struct FieldOps<AnimationValue> {
    static void Write(const AnimationValue& value, OrderedJson& out);
    static void Read(AnimationValue& value, const Json& in, ReadContext& context);
    static void Copy(AnimationValue& value, const AnimationValue& source, const CopyContext&) { value = source; }
};

}  // namespace engine::reflect
