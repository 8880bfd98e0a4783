#pragma once
// Enumerations authored by name (or by number): a field of enumeration E
// reads and writes the names that EnumNames<E>::kNames lists, in the
// enumeration's order.
//
//   template <> struct EnumNames<BlendMode> { static constexpr const char* kNames[] = {"Alpha", "Additive"}; };
//   template <> struct FieldOps<BlendMode> : NamedEnumOps<BlendMode> {};

#include <iterator>
#include <string>

#include "engine/reflect/FieldOps.h"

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
            out = static_cast<int>(value);
    }

    static void Read(E& value, const Json& in, ReadContext&) {
        const auto& names = EnumNames<E>::kNames;
        const int count = static_cast<int>(std::size(names));
        if (in.is_number_integer()) {
            const int index = in.get<int>();
            if (index < 0 || index >= count)
                throw ReadError("enumeration value " + std::to_string(index) + " is out of range");
            value = static_cast<E>(index);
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

}  // namespace engine::reflect
