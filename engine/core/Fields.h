#pragma once
// How core's value types and handles are written, read and copied as fields:
// vectors and colours as JSON arrays, references through the read context.
// Every Object includes this, so a class that declares such a field has it.

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

namespace engine::reflect {

// Fixed-size float vectors and colours, as JSON arrays.
template <class T>
struct FloatArrayOps {
    static constexpr int kCount = sizeof(T) / sizeof(float);
    static float* Data(T& v) { return reinterpret_cast<float*>(&v); }
    static const float* Data(const T& v) { return reinterpret_cast<const float*>(&v); }
    static void Write(const T& value, OrderedJson& out) {
        out = OrderedJson::array();
        for (int i = 0; i < kCount; ++i) out.push_back(Data(value)[i]);
    }
    static void Read(T& value, const Json& in, ReadContext&) {
        // Colours may leave out alpha.
        const bool isColor = std::is_same_v<T, Color>;
        if (!in.is_array() || !(int(in.size()) == kCount || (isColor && int(in.size()) == kCount - 1)))
            throw ReadError("expected an array of " + std::to_string(kCount) + " numbers");
        for (int i = 0; i < int(in.size()); ++i) {
            if (!in[i].is_number()) throw ReadError("expected an array of numbers");
            CheckRange<float>(in[i]);
            Data(value)[i] = in[i].get<float>();
        }
    }
    static void Copy(T& value, const T& source, const CopyContext&) { value = source; }
};
// A range on a vector field bounds each of its numbers.
template <class T>
struct FloatArrayRange {
    using type = float;
    static std::span<const float> Elements(const T& v) { return {FloatArrayOps<T>::Data(v), FloatArrayOps<T>::kCount}; }
};
template <> struct RangeElement<Vector2> : FloatArrayRange<Vector2> {};
template <> struct RangeElement<Vector3> : FloatArrayRange<Vector3> {};
template <> struct RangeElement<Vector4> : FloatArrayRange<Vector4> {};
template <> struct FieldOps<Vector2> : FloatArrayOps<Vector2> {};
template <> struct FieldOps<Vector3> : FloatArrayOps<Vector3> {};
template <> struct FieldOps<Vector4> : FloatArrayOps<Vector4> {};
template <> struct FieldOps<Color> : FloatArrayOps<Color> {};

template <>
struct FieldOps<Color32> {
    static void Write(const Color32& c, OrderedJson& out) { out = OrderedJson::array({c.r, c.g, c.b, c.a}); }
    static void Read(Color32& c, const Json& in, ReadContext&) {
        if (!in.is_array() || in.size() != 4) throw ReadError("expected an array of 4 bytes");
        std::uint8_t* channels[] = {&c.r, &c.g, &c.b, &c.a};
        for (int i = 0; i < 4; ++i) {
            // Whole numbers from 0 up parse as unsigned; no cast may wrap a large one into range.
            if (!in[i].is_number_unsigned() || in[i].get<std::uint64_t>() > 255)
                throw ReadError("expected an array of 4 bytes");
            *channels[i] = static_cast<std::uint8_t>(in[i].get<std::uint64_t>());
        }
    }
    static void Copy(Color32& c, const Color32& source, const CopyContext&) { c = source; }
};

// Picks the wanted object out of a scene object for a reference of type T.
template <class T>
Object* PickReferenced(GameObject* object);

// References: written as null (records never hold them), read through the
// context, remapped into the copy.
template <class T>
struct FieldOps<Ref<T>> {
    static void Write(const Ref<T>&, OrderedJson& out) { out = nullptr; }
    static void Read(Ref<T>& value, const Json& in, ReadContext& context) {
        if (in.is_null()) {
            value = nullptr;
            return;
        }
        Object* object = context.Resolve(
            in, [](GameObject* go) { return PickReferenced<T>(go); },
            [](Object* asset) -> Object* { return dynamic_cast<T*>(asset); });
        value = Ref<T>(static_cast<T*>(object));
    }
    static void Copy(Ref<T>& value, const Ref<T>& source, const CopyContext& context) {
        T* original = source.get();
        value = original ? Ref<T>(static_cast<T*>(context.Remap(original))) : source;
    }
};

}  // namespace engine::reflect
