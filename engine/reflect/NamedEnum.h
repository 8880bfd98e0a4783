#pragma once
// Enumerations in authored files go by name: a field of enumeration E reads
// and writes the names that EnumNames<E>::kNames lists, in the enumeration's
// order. Every enumeration a field holds must list its names next to its
// declaration (a field of one without names does not compile):
//
//   enum class BlendMode { Alpha, Additive };
//   template <> struct engine::reflect::EnumNames<BlendMode> {
//       static constexpr const char* kNames[] = {"Alpha", "Additive"};
//   };
//
// A number is still read, so that files written before names were used
// load: it is checked against the names and reported through the reading
// context's warning (tools/enum_names.py rewrites such files).

#include <iterator>
#include <string>

#include "engine/reflect/Type.h"

namespace engine::reflect {

template <class E>
struct EnumNames;

template <class E>
struct NamedEnumOps {
    static void Write(const E& value, OrderedJson& out) {
        const auto index = static_cast<std::size_t>(value);
        const auto& names = EnumNames<E>::kNames;
        if (index < std::size(names))
            out = names[index];
        else
            out = static_cast<long long>(value);
    }

    static void Read(E& value, const Json& in, ReadContext& context) {
        const auto& names = EnumNames<E>::kNames;
        const int count = static_cast<int>(std::size(names));
        if (in.is_number_integer()) {
            const auto index = in.get<long long>();
            if (index < 0 || index >= count)
                throw ReadError("enumeration value " + std::to_string(index) + " is out of range");
            value = static_cast<E>(index);
            context.Warn("the number " + std::to_string(index) + " stands for \"" + names[index] +
                         "\"; write the name");
            return;
        }
        if (in.is_string()) {
            const std::string name = in.get<std::string>();
            for (int i = 0; i < count; ++i)
                if (name == names[i]) {
                    value = static_cast<E>(i);
                    return;
                }
        }
        std::string expected;
        for (int i = 0; i < count; ++i) expected += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
        throw ReadError("expected one of " + expected);
    }

    static void Copy(E& value, const E& source, const CopyContext&) { value = source; }
};

// An enumeration a stored record keeps as its number, so that records of
// every version read it: numbers from 0 to Count - 1, nothing else.
template <class E, int Count>
struct NumberedEnumOps {
    static void Write(const E& value, OrderedJson& out) { out = static_cast<int>(value); }
    static void Read(E& value, const Json& in, ReadContext&) {
        if (!in.is_number_integer()) throw ReadError("expected a whole number");
        const auto number = in.get<long long>();
        if (number < 0 || number >= Count)
            throw ReadError("the number " + std::to_string(number) + " is outside the range 0 to " +
                            std::to_string(Count - 1));
        value = static_cast<E>(number);
    }
    static void Copy(E& value, const E& source, const CopyContext&) { value = source; }
};

}  // namespace engine::reflect
