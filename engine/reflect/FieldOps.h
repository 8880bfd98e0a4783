#pragma once
// How each kind of field value is written, read and copied.

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/reflect/Type.h"

namespace engine::reflect {

// Declared but not defined, so a field whose type has no specialization stops the build instead of
// being skipped at run time.
template <class T, class = void>
struct FieldOps;

// Reflected itself has no StaticType, which is how ParentFields and ParentType recognize a root
// type.
template <class T>
concept HasStaticType = requires { T::StaticType(); };

// Throws when the JSON number does not fit in T; a cast would otherwise wrap
// it silently (99999999999 into an int becomes 1215752191).
template <class T>
void CheckRange(const Json& in) {
    using Limits = std::numeric_limits<T>;
    bool fits;
    if constexpr (std::is_integral_v<T>) {
        // The parser keeps non-negative whole numbers as unsigned, so values above the int64
        // maximum have to be fetched as uint64. The std::cmp functions compare by mathematical
        // value whatever the signs: -1 for a uint8_t takes the other branch and fails against 0,
        // where a plain comparison of mixed types could convert it to a huge number.
        if (in.is_number_unsigned()) {
            fits = std::cmp_less_equal(in.get<std::uint64_t>(), Limits::max());
        } else {
            const std::int64_t v = in.get<std::int64_t>();
            fits = std::cmp_greater_equal(v, Limits::min()) && std::cmp_less_equal(v, Limits::max());
        }
    } else {
        const double v = in.get<double>();  // NaN fails both comparisons
        // The lower bound is -max() because min() of a floating-point type is its smallest
        // positive normal value. For a float, 1e39 fails here, as the maximum is about 3.4e38.
        fits = v >= -static_cast<double>(Limits::max()) && v <= static_cast<double>(Limits::max());
    }
    if (fits) return;
    if constexpr (std::is_integral_v<T>) {
        throw ReadError("the number " + in.dump() + " is outside the range " + std::to_string(Limits::min()) + " to " +
                        std::to_string(Limits::max()));
    } else {
        throw ReadError("the number " + in.dump() + " is too large for the field");
    }
}

// Numbers, booleans and text.
template <class T>
struct FieldOps<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_same_v<T, std::string>>> {
    static void Write(const T& value, OrderedJson& out) { out = value; }
    static void Read(T& value, const Json& in, ReadContext&) {
        // bool also counts as arithmetic, so it must be tested first; otherwise a bool field would
        // take numbers and refuse true and false.
        if constexpr (std::is_same_v<T, bool>) {
            if (!in.is_boolean()) throw ReadError("expected true or false");
        } else if constexpr (std::is_arithmetic_v<T>) {
            if (!in.is_number()) throw ReadError("expected a number");
            // The test goes by how the number was stored, not by its value: 2.0 is parsed as
            // floating point and is refused for an int field just as 2.5 is.
            if constexpr (std::is_integral_v<T>) {
                if (!in.is_number_integer()) throw ReadError("expected a whole number");
            }
            CheckRange<T>(in);
        } else {
            if (!in.is_string()) throw ReadError("expected a text");
        }
        // Reached only after the checks above, so a refused value leaves the field as it was.
        value = in.get<T>();
    }
    static void Copy(T& value, const T& source, const CopyContext&) { value = source; }
};

// Enumerations by name (engine/reflect/NamedEnum.h, which Type.h includes
// after this file: the base is needed only where a field is described).
template <class E>
struct NamedEnumOps;
template <class T>
struct FieldOps<T, std::enable_if_t<std::is_enum_v<T>>> : NamedEnumOps<T> {};

// Lists.
template <class T>
struct FieldOps<std::vector<T>> {
    static void Write(const std::vector<T>& list, OrderedJson& out) {
        // Makes an empty list come out as [] and not null, which Read would refuse.
        out = OrderedJson::array();
        for (const T& item : list) {
            OrderedJson element;
            FieldOps<T>::Write(item, element);
            out.push_back(std::move(element));
        }
    }
    static void Read(std::vector<T>& list, const Json& in, ReadContext& context) {
        if (!in.is_array()) throw ReadError("expected an array");
        // The old elements go before the new ones are known to be readable, so a throw further
        // down leaves a shortened list. ReadRecord relies on its own snapshot to undo that.
        list.clear();
        list.reserve(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            // Each element starts from its defaults, so keys missing from a nested record never
            // pick up values from the list's previous contents.
            T item{};
            try {
                FieldOps<T>::Read(item, in[i], context);
            } catch (const ReadError& e) {
                // Puts the index in front of the reason, and FromJson adds the field name in front
                // of that: a text at index 2 of an int list gives "field 'sizes': [2]: expected a
                // number".
                throw ReadError("[" + std::to_string(i) + "]: " + e.what());
            }
            list.push_back(std::move(item));
        }
    }
    static void Copy(std::vector<T>& list, const std::vector<T>& source, const CopyContext& context) {
        list.resize(source.size());
        // Goes element by element instead of assigning the whole vector, so that the context
        // reaches any references inside the elements.
        for (std::size_t i = 0; i < source.size(); ++i) FieldOps<T>::Copy(list[i], source[i], context);
    }
};

// Nested records held by value (plain structs with a field list).
template <class T>
struct FieldOps<T, std::enable_if_t<HasStaticType<T> && !std::is_base_of_v<Object, T>>> {
    static void Write(const T& value, OrderedJson& out) { out = ToJson(value); }
    static void Read(T& value, const Json& in, ReadContext& context) {
        if (!in.is_object()) throw ReadError("expected an object");
        // The same context is passed down, so strictness and reference lookup inside the nested
        // record match those of the outer one. Keys that are absent keep the value already there.
        FromJson(value, in, context);
    }
    static void Copy(T& value, const T& source, const CopyContext& context) { CopyFields(value, source, context); }
};

// A field naming a reflected class, such as the record class a store creates;
// authored as the class's name and checked against Base when read.
template <class Base>
struct TypeRef {
    // Not owned. Null means that no class is chosen, and it is stored as JSON null in both
    // directions.
    const TypeInfo* type = nullptr;
    TypeRef() = default;
    explicit TypeRef(const TypeInfo& t) : type(&t) {}
    explicit operator bool() const { return type != nullptr; }
};

template <class Base>
struct FieldOps<TypeRef<Base>> {
    static void Write(const TypeRef<Base>& value, OrderedJson& out) {
        if (value.type) out = value.type->name(); else out = nullptr;
    }
    static void Read(TypeRef<Base>& value, const Json& in, ReadContext&) {
        if (in.is_null()) {
            value.type = nullptr;
            return;
        }
        if (!in.is_string()) throw ReadError("expected the name of a class");
        const TypeInfo* type = TypeRegistry::Find(in.get<std::string>());
        if (!type) throw ReadError("no class named '" + in.get<std::string>() + "'");
        // IsA accepts Base itself as well as classes derived from it; creatable then rules out
        // those that have no factory. The field is set only after both tests, so a refused name
        // keeps the earlier class.
        if (!type->IsA(Base::StaticType()) || !type->creatable())
            throw ReadError("'" + in.get<std::string>() + "' is not a " + Base::StaticType().name());
        value.type = type;
    }
    static void Copy(TypeRef<Base>& value, const TypeRef<Base>& source, const CopyContext&) { value = source; }
};

// The bounds an authored number must keep: a value outside them is refused
// when the file is read, so nothing downstream meets it (a speed of 1e9, a
// position at the float maximum, a language past the last). For a vector,
// each of its numbers.
template <class N>
struct Range {
    N min;
    N max;
};
// The number type a Range of a field of type V holds: V itself for a
// number; value types made of numbers say theirs (engine/core/Fields.h).
template <class V>
struct RangeElement {
    using type = V;
};
template <class V>
void CheckWithin(const V& value, const Range<typename RangeElement<V>::type>& range) {
    if constexpr (std::is_arithmetic_v<V> || std::is_enum_v<V>) {
        if (value >= range.min && value <= range.max) return;
        const auto text = [](auto n) {
            OrderedJson j;
            FieldOps<V>::Write(n, j);
            return j.dump();
        };
        throw ReadError("the number " + text(value) + " is outside the range " + text(range.min) + " to " +
                        text(range.max));
    } else {
        for (const auto& element : RangeElement<V>::Elements(value)) CheckWithin(element, range);
    }
}

// Collects a class's fields from its Describe function.
template <class C>
class Fields {
public:
    // A number field (or a vector of numbers) that must lie within range.
    template <class Owner, class V>
    Fields& operator()(const char* name, V Owner::*member, Range<typename RangeElement<V>::type> range) {
        (*this)(name, member);
        fields_.back().read = [member, range](void* object, const Json& in, ReadContext& context) {
            V value{};
            FieldOps<V>::Read(value, in, context);
            CheckWithin(value, range);
            static_cast<C*>(object)->*member = value;
        };
        return *this;
    }
    // A field whose value must also pass check when read: a file it names must
    // exist and load, say. check raises ReadError.
    template <class Owner, class V>
    Fields& operator()(const char* name, V Owner::*member, void (*check)(const V&)) {
        (*this)(name, member);
        fields_.back().read = [member, check](void* object, const Json& in, ReadContext& context) {
            V value{};
            FieldOps<V>::Read(value, in, context);
            check(value);
            static_cast<C*>(object)->*member = std::move(value);
        };
        return *this;
    }
    // A property of numbers that must lie within range.
    template <class V>
    Fields& property(const char* name, V (C::*getter)() const, void (C::*setter)(V),
                     Range<typename RangeElement<std::decay_t<V>>::type> range) {
        property(name, getter, setter);
        fields_.back().read = [setter, range](void* object, const Json& in, ReadContext& context) {
            std::decay_t<V> value{};
            FieldOps<std::decay_t<V>>::Read(value, in, context);
            CheckWithin(value, range);
            (static_cast<C*>(object)->*setter)(value);
        };
        return *this;
    }

    template <class Owner, class V>
    Fields& operator()(const char* name, V Owner::*member) {
        // Owner may be a base of C, since a pointer to an inherited member has the base's type.
        static_assert(std::is_base_of_v<Owner, C>, "field of another class");
        FieldInfo info;
        info.name = name;
        // The object's type is lost in the void pointer and restored by the cast to C. ToJson and
        // its companions pass the address of the Reflected part, so that part must lie at the very
        // start of a C.
        info.write = [member](const void* object, OrderedJson& out) {
            FieldOps<V>::Write(static_cast<const C*>(object)->*member, out);
        };
        info.read = [member](void* object, const Json& in, ReadContext& context) {
            FieldOps<V>::Read(static_cast<C*>(object)->*member, in, context);
        };
        info.copy = [member](void* object, const void* source, const CopyContext& context) {
            FieldOps<V>::Copy(static_cast<C*>(object)->*member, static_cast<const C*>(source)->*member, context);
        };
        fields_.push_back(std::move(info));
        return *this;
    }
    // A field read and written through accessors (a property).
    template <class V>
    Fields& property(const char* name, V (C::*getter)() const, void (C::*setter)(V)) {
        FieldInfo info;
        info.name = name;
        info.write = [getter](const void* object, OrderedJson& out) {
            FieldOps<std::decay_t<V>>::Write((static_cast<const C*>(object)->*getter)(), out);
        };
        info.read = [setter](void* object, const Json& in, ReadContext& context) {
            // Reads into a temporary, so the setter runs only once the whole value has been read.
            // decay_t strips const and reference, which lets an accessor pair use const T&.
            std::decay_t<V> value{};
            FieldOps<std::decay_t<V>>::Read(value, in, context);
            (static_cast<C*>(object)->*setter)(value);
        };
        // The value goes straight from getter to setter, so whatever the setter does besides
        // storing also happens on a copy. The copy context plays no part.
        info.copy = [getter, setter](void* object, const void* source, const CopyContext&) {
            (static_cast<C*>(object)->*setter)((static_cast<const C*>(source)->*getter)());
        };
        fields_.push_back(std::move(info));
        return *this;
    }

    // Moves the list out and leaves this collector empty, so it is called last and once.
    std::vector<FieldInfo> Take() { return std::move(fields_); }

private:
    std::vector<FieldInfo> fields_;
};

namespace detail {
// Describe must be public and accept Fields<C>&, or the class counts as having no fields of its
// own. One inherited from a base takes Fields<Base>&, which does not match, so the base's fields
// are not listed twice.
template <class C>
concept HasDescribe = requires(Fields<C>& f) { C::Describe(f); };

template <class C>
std::vector<FieldInfo> CollectFields() {
    Fields<C> fields;
    if constexpr (HasDescribe<C>) C::Describe(fields);
    return fields.Take();
}

template <class C>
std::function<std::unique_ptr<Reflected>()> FactoryFor() {
    // A null factory makes creatable() false. Abstract classes and those without an accessible
    // default constructor can therefore still be reflected, but not made by name.
    if constexpr (std::is_abstract_v<C> || !std::is_default_constructible_v<C>) {
        return nullptr;
    } else {
        return [] { return std::unique_ptr<Reflected>(new C()); };
    }
}

// Exists for its constructor, which registers the type while the static objects of a source file
// are initialized.
struct Registrar {
    explicit Registrar(const TypeInfo& type) { TypeRegistry::Register(type); }
};
}  // namespace detail

}  // namespace engine::reflect

// Declares a reflected class's type. Base is the reflected base class, or
// engine::reflect::Reflected for a root record type. The class's Describe
// function (optional) lists its own fields; those of Base come first.
#define PARCEL_TYPE(Class, Base) PARCEL_TYPE_MADE_BY(Class, Base, ::engine::reflect::detail::FactoryFor<Class>())
// The same for a base class that is never made by name (no file or record
// may ask for one), though C++ could construct it.
#define PARCEL_ABSTRACT_TYPE(Class, Base) PARCEL_TYPE_MADE_BY(Class, Base, nullptr)

#define PARCEL_TYPE_MADE_BY(Class, Base, factory)                                                      \
public:                                                                                                \
    using ReflectedSelf = Class; /* see reflect::DeclaresOwnType */                                    \
    static const ::engine::reflect::TypeInfo& StaticType() {                                           \
        /* Type checks walk the reflected chain, so it must follow the C++ one. */                     \
        static_assert(std::is_base_of_v<Base, Class>, #Class " must derive from the base it names");  \
        static const ::engine::reflect::TypeInfo type = [] {                                           \
            std::vector<::engine::reflect::FieldInfo> fields = ::engine::reflect::ParentFields<Base>(); \
            for (auto& field : ::engine::reflect::detail::CollectFields<Class>()) fields.push_back(std::move(field)); \
            return ::engine::reflect::TypeInfo(#Class, ::engine::reflect::ParentType<Base>(), factory,  \
                                               std::move(fields));                                     \
        }();                                                                                           \
        return type;                                                                                   \
    }                                                                                                  \
    const ::engine::reflect::TypeInfo& GetType() const override { return StaticType(); }               \
                                                                                                       \
private:

// Makes a type known by its name; put it in the class's source file.
#define PARCEL_REGISTER_TYPE(Class) \
    static const ::engine::reflect::detail::Registrar parcel_registrar_##Class{Class::StaticType()};

namespace engine::reflect {
// The parent's list already includes its own ancestors' fields, so one step up is enough. The
// result is a copy that the macro can append to.
template <class Base>
std::vector<FieldInfo> ParentFields() {
    if constexpr (HasStaticType<Base>) {
        return Base::StaticType().fields();
    } else {
        return {};
    }
}
template <class Base>
const TypeInfo* ParentType() {
    if constexpr (HasStaticType<Base>) {
        return &Base::StaticType();
    } else {
        return nullptr;
    }
}
}  // namespace engine::reflect
