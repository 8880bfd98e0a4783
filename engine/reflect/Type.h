#pragma once
// One declaration of a type's authored fields. A reflected class lists its
// fields once, in declaration order (base class first); that list serves
// scene and template files, copies of templates and JSON records alike.
//
//   class Mover : public engine::Component {
//       PARCEL_TYPE(Mover, engine::Component)
//   public:
//       float speed = 1.0f;
//       engine::Ref<engine::Transform> target;
//       static void Describe(engine::reflect::Fields<Mover>& f) {
//           f("speed", &Mover::speed)("target", &Mover::target);
//       }
//   };
//   PARCEL_REGISTER_TYPE(Mover)   // in the .cpp: makes "Mover" known to scene files

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Object;
class GameObject;
}  // namespace engine

namespace engine::reflect {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

class TypeInfo;

// Anything with a field list.
class Reflected {
public:
    virtual ~Reflected() = default;
    virtual const TypeInfo& GetType() const = 0;
};

// A scene or template file, or a record, could not be read. The message
// names the file, the object and the field where they are known.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What reading a field needs beyond the JSON value: the resolution of
// references to objects, components, templates and data assets.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // pick turns a scene object into the referenced object (the object itself,
    // one of its components, ...) or null when it has none of the wanted kind.
    virtual Object* Resolve(const Json& reference, const std::function<Object*(GameObject*)>& pick,
                            const std::function<Object*(Object*)>& checkAsset) = 0;
    // Whether unknown keys are errors (scene files) or ignored (records).
    virtual bool strict() const = 0;
    // A value was read, but in a form the files no longer use; what says how
    // to write it. The default ignores it.
    virtual void Warn(const std::string& what) { (void)what; }
    // The field being read (FromJson sets it), for the warning's line.
    const std::string& field() const { return field_; }

private:
    friend void FromJson(Reflected& object, const Json& json, ReadContext& context);
    std::string field_;
};

// What copying a field needs: the mapping from the template's objects to the
// copy's, so that references inside the template point into the copy.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    virtual Object* Remap(Object* original) const = 0;
};

struct FieldInfo {
    std::string name;
    std::function<void(const void* object, OrderedJson& out)> write;
    std::function<void(void* object, const Json& in, ReadContext& context)> read;
    std::function<void(void* object, const void* source, const CopyContext& context)> copy;
};

class TypeInfo {
public:
    TypeInfo(std::string name, const TypeInfo* base, std::function<std::unique_ptr<Reflected>()> factory,
             std::vector<FieldInfo> fields)
        : name_(std::move(name)), base_(base), factory_(std::move(factory)), fields_(std::move(fields)) {}

    const std::string& name() const { return name_; }
    const TypeInfo* base() const { return base_; }
    // All fields, the base classes' first.
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const FieldInfo* FindField(const std::string& name) const;
    // This type or one of its bases. Inline: component lookups ask it often.
    bool IsA(const TypeInfo& other) const {
        for (const TypeInfo* type = this; type; type = type->base_)
            if (type == &other) return true;
        return false;
    }
    // Null for abstract types.
    std::unique_ptr<Reflected> Create() const { return factory_ ? factory_() : nullptr; }
    bool creatable() const { return static_cast<bool>(factory_); }

private:
    std::string name_;
    const TypeInfo* base_;
    std::function<std::unique_ptr<Reflected>()> factory_;
    std::vector<FieldInfo> fields_;
};

// Whether T declares its reflected type itself (rather than inheriting its
// base's), so that an object's reflected type chain tells whether it is a T.
template <class T>
concept DeclaresOwnType = requires { typename T::ReflectedSelf; } && std::is_same_v<typename T::ReflectedSelf, T>;

// The object as a T, or null. When T declares its own reflected type this
// walks the object's type chain (a few pointer comparisons); otherwise, as
// for an interface, it asks the C++ runtime. An object whose class declares
// no type of its own carries its nearest reflected base's, which is a T
// exactly when that class is.
template <class T, class From>
T* As(From* object) {
    if (!object) return nullptr;
    if constexpr (DeclaresOwnType<T> && std::is_base_of_v<From, T>)
        return object->GetType().IsA(T::StaticType()) ? static_cast<T*>(object) : nullptr;
    else
        return dynamic_cast<T*>(object);
}

// Types known by name (to scene files and to record-class settings).
class TypeRegistry {
public:
    static void Register(const TypeInfo& type);
    static const TypeInfo* Find(const std::string& name);
};

// Reads and writes a Reflected object's fields as JSON.
OrderedJson ToJson(const Reflected& object);
void FromJson(Reflected& object, const Json& json, ReadContext& context);
// Lenient form for records: missing keys keep defaults, unknown keys are ignored.
void FromJson(Reflected& object, const Json& json);
void CopyFields(Reflected& destination, const Reflected& source, const CopyContext& context);

// Whether text opens more than maxDepth arrays and objects inside one
// another (brackets inside strings do not count). One pass over the text,
// so deep nesting is refused before the parser builds anything; the text
// need not be valid JSON.
bool NestsDeeperThan(std::string_view text, int maxDepth);

// A stored record's text as JSON. Nesting deeper than maxDepth is refused
// while parsing, before any tree is built (anything walking a text nested
// 100,000 deep would run out of stack). Throws ReadError with a short
// description that never quotes the text, so it can go into one log line.
Json ParseRecordText(const std::string& text, int maxDepth = 64);

// A field of a record whose stored value could not be read.
struct FieldProblem {
    std::string field;
    std::string reason;
};
// Reads a record field by field: missing keys and keys the class lacks are
// left alone, and a field whose value does not fit (wrong type, a number out
// of range) keeps the value it had and is reported, while the other fields
// are still read. Throws ReadError only when json is not an object.
std::vector<FieldProblem> ReadRecord(Reflected& object, const Json& json);

}  // namespace engine::reflect

#include "engine/reflect/FieldOps.h"
#include "engine/reflect/NamedEnum.h"
