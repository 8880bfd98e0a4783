/*
 * Walks the field list of an object's TypeInfo to turn the object into JSON, fill it from JSON or
 * copy it, and keeps the table that finds a TypeInfo by class name. The work on a single value
 * lies in each FieldInfo's functions; those of a nested record call back into ToJson, FromJson or
 * CopyFields, so these recurse. ParseRecordText makes the Json that both readers take: FromJson
 * stops at the first bad field, while ReadRecord restores that field and goes on. Only the name
 * table outlives a call.
 */
#include "engine/reflect/Type.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace engine::reflect {
namespace {
std::map<std::string, const TypeInfo*>& Registry() {
    // Built on the first call, so a registrar that runs during static initialization finds the map
    // ready whatever the order of the source files.
    static std::map<std::string, const TypeInfo*> registry;
    return registry;
}

// Reading records never resolves references.
class RecordContext final : public ReadContext {
public:
    Object* Resolve(const Json&, const std::function<Object*(GameObject*)>&,
                    const std::function<Object*(Object*)>&) override {
        return nullptr;
    }
    bool strict() const override { return false; }
};
}  // namespace

const FieldInfo* TypeInfo::FindField(const std::string& name) const {
    for (const FieldInfo& field : fields_)
        if (field.name == name) return &field;
    return nullptr;
}

void TypeRegistry::Register(const TypeInfo& type) {
    // emplace leaves an existing entry alone. Registering the same TypeInfo twice is therefore
    // harmless, while a second type of the same name ends the program. The map keeps the address,
    // so the TypeInfo must live as long as lookups do.
    auto [it, inserted] = Registry().emplace(type.name(), &type);
    if (!inserted && it->second != &type) {
        std::fprintf(stderr, "two reflected types are named %s\n", type.name().c_str());
        std::abort();
    }
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

OrderedJson ToJson(const Reflected& object) {
    OrderedJson out = OrderedJson::object();
    for (const FieldInfo& field : object.GetType().fields()) {
        OrderedJson value;
        field.write(&object, value);
        out[field.name] = std::move(value);
    }
    return out;
}

void FromJson(Reflected& object, const Json& json, ReadContext& context) {
    if (!json.is_object()) throw ReadError("expected a JSON object");
    const TypeInfo& type = object.GetType();
    if (context.strict()) {
        // Checked before any field is read, so an unknown key at this level leaves the object
        // unchanged.
        for (auto it = json.begin(); it != json.end(); ++it)
            if (!type.FindField(it.key()))
                throw ReadError("field '" + it.key() + "': " + type.name() + " has no such field");
    }
    // A nested record's fields are read inside its holder's field.
    struct FieldScope {
        ReadContext& context;
        std::string outer;
        // Runs on an exception too, so the context names the holder's field again once a nested
        // read ends either way.
        ~FieldScope() { context.field_ = std::move(outer); }
    } scope{context, context.field_};
    // Fields are read in the type's order, not the JSON's. After a failure the earlier ones keep
    // their new values.
    for (const FieldInfo& field : type.fields()) {
        auto it = json.find(field.name);
        if (it == json.end()) continue;
        // Inside a holder's field "box", the field "size" becomes "box.size".
        context.field_ = scope.outer.empty() ? field.name : scope.outer + "." + field.name;
        try {
            field.read(&object, *it, context);
        } catch (const ReadError& e) {
            // Each level adds its own prefix on the way out, giving for instance "field 'items':
            // [2]: field 'speed': expected a number".
            throw ReadError("field '" + field.name + "': " + e.what());
        } catch (const Json::exception& e) {
            throw ReadError("field '" + field.name + "': " + e.what());
        }
    }
}

void FromJson(Reflected& object, const Json& json) {
    RecordContext context;
    FromJson(object, json, context);
}

bool NestsDeeperThan(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, "[[]]" passes and the third bracket of "[[[" returns true at once.
            if (++depth > maxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

Json ParseRecordText(const std::string& text, int maxDepth) {
    // The parser would take a NUL for the end of the text and drop the rest.
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
        throw ReadError("the text holds a NUL byte at byte " + std::to_string(nul));
    if (NestsDeeperThan(text, maxDepth))
        throw ReadError("the text is nested deeper than " + std::to_string(maxDepth) + " levels");
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The library's message quotes the last token read, which can be the
        // whole text; the position says enough.
        throw ReadError("the text is not JSON (syntax error at byte " + std::to_string(e.byte) + ")");
    } catch (const Json::exception& e) {
        // A number too large for any type, say; the message would quote it.
        throw ReadError("the text cannot be read as JSON (error " + std::to_string(e.id) + ")");
    }
}

std::vector<FieldProblem> ReadRecord(Reflected& object, const Json& json) {
    if (!json.is_object()) throw ReadError(std::string("expected a JSON object, not ") + json.type_name());
    RecordContext context;
    std::vector<FieldProblem> problems;
    for (const FieldInfo& field : object.GetType().fields()) {
        auto it = json.find(field.name);
        if (it == json.end()) continue;
        // A read that fails halfway (a list, a nested record) puts the value back.
        OrderedJson before;
        field.write(&object, before);
        try {
            field.read(&object, *it, context);
        } catch (const std::exception& e) {
            // Reading [5, "x"] into a list of numbers holding [1, 2] fails with only 5 in the
            // list; reading the saved JSON brings back [1, 2].
            field.read(&object, Json(before), context);
            problems.push_back({field.name, e.what()});
        }
    }
    return problems;
}

void CopyFields(Reflected& destination, const Reflected& source, const CopyContext& context) {
    // The source's type picks the fields and their copy functions cast both objects to its class,
    // so destination must be of that class or derived from it.
    for (const FieldInfo& field : source.GetType().fields()) field.copy(&destination, &source, context);
}

}  // namespace engine::reflect
