#include "engine/assets/Assets.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {
namespace {
using reflect::Json;
using reflect::ReadError;

std::string& RootPath() {
    static std::string root = [] {
        if (const char* env = std::getenv("PARCEL_ASSETS"); env && *env) return std::string(env);
        return std::string(PARCEL_SOURCE_DIR) + "/assets";
    }();
    return root;
}

struct TemplateEntry {
    std::vector<std::unique_ptr<GameObject>> objects;  // root first
};
std::map<std::string, TemplateEntry>& Templates() {
    static std::map<std::string, TemplateEntry> templates;
    return templates;
}
std::map<std::string, std::unique_ptr<DataAsset>>& DataAssets() {
    static std::map<std::string, std::unique_ptr<DataAsset>> assets;
    return assets;
}

const std::set<std::string> kObjectKeys = {"name", "id", "tag", "active", "transform", "components", "children"};
const std::set<std::string> kComponentKeys = {"type", "enabled", "fields"};

// Builds the objects of one file, then fills their fields once every object
// of the file exists, so references may point forwards.
class FileBuilder final : public reflect::ReadContext {
public:
    explicit FileBuilder(std::string label) : label_(std::move(label)) {}

    std::vector<std::unique_ptr<GameObject>> objects;

    void BuildObjects(const Json& list) {
        if (!list.is_array()) Fail("", "\"objects\" must be an array");
        for (const Json& entry : list) BuildObject(entry, nullptr, "");
    }
    GameObject* BuildRoot(const Json& entry) { return BuildObject(entry, nullptr, ""); }

    void ReadFields() {
        for (auto& pending : pendingFields_) {
            objectPath_ = pending.objectPath;
            try {
                reflect::FromJson(*pending.component, *pending.fields, *this);
            } catch (const ReadError& e) {
                Fail(pending.objectPath, "component '" + pending.component->GetType().name() + "': " + e.what());
            }
        }
    }

    Object* Resolve(const Json& reference, const std::function<Object*(GameObject*)>& pick,
                    const std::function<Object*(Object*)>& checkAsset) override {
        if (!reference.is_object() || reference.size() != 1)
            throw ReadError("a reference is null, {\"ref\": PATH}, {\"template\": NAME} or {\"asset\": PATH}");
        const std::string kind = reference.begin().key();
        const Json& value = reference.begin().value();
        if (!value.is_string()) throw ReadError("a reference names its target with a text");
        const std::string target = value.get<std::string>();
        if (kind == "ref" || kind == "template") {
            GameObject* object = nullptr;
            if (kind == "ref") {
                auto it = byPath_.find(target);
                if (it == byPath_.end()) throw ReadError("no object '" + target + "' in this file");
                object = it->second;
            } else {
                object = &Assets::Template(target);
            }
            Object* picked = pick(object);
            if (!picked) throw ReadError("object '" + target + "' is not of the kind this field holds");
            return picked;
        }
        if (kind == "asset") {
            Object* asset = checkAsset(&Assets::Data(target));
            if (!asset) throw ReadError("data asset '" + target + "' is not of the kind this field holds");
            return asset;
        }
        throw ReadError("unknown reference kind '" + kind + "'");
    }
    bool strict() const override { return true; }

    [[noreturn]] void Fail(const std::string& objectPath, const std::string& what) const {
        throw ReadError(label_ + (objectPath.empty() ? "" : ": object '" + objectPath + "'") + ": " + what);
    }

private:
    struct PendingFields {
        Component* component;
        const Json* fields;
        std::string objectPath;
    };

    GameObject* BuildObject(const Json& entry, GameObject* parent, const std::string& parentPath) {
        if (!entry.is_object()) Fail(parentPath, "an object entry must be a JSON object");
        const std::string name = entry.value("name", std::string("GameObject"));
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!kObjectKeys.count(it.key())) Fail(path, "unknown key '" + it.key() + "'");

        auto owned = World::CreateDetached(name);
        GameObject* object = owned.get();
        objects.push_back(std::move(owned));
        try {
            if (entry.contains("tag")) object->set_tag(entry.at("tag").get<std::string>());
            if (entry.contains("active")) object->SetActive(entry.at("active").get<bool>());
            if (entry.contains("transform")) reflect::FromJson(object->transform(), entry.at("transform"), *this);
        } catch (const ReadError& e) {
            Fail(path, e.what());
        } catch (const Json::exception& e) {
            Fail(path, e.what());
        }
        if (parent) object->transform().SetParent(&parent->transform(), false);
        byPath_.emplace(path, object);
        if (entry.contains("id")) {
            if (!entry.at("id").is_string()) Fail(path, "\"id\" must be a text");
            if (!byPath_.emplace("#" + entry.at("id").get<std::string>(), object).second)
                Fail(path, "id '" + entry.at("id").get<std::string>() + "' is used twice");
        }

        if (entry.contains("components")) {
            const Json& list = entry.at("components");
            if (!list.is_array()) Fail(path, "\"components\" must be an array");
            for (const Json& c : list) BuildComponent(*object, c, path);
        }
        if (entry.contains("children")) {
            const Json& list = entry.at("children");
            if (!list.is_array()) Fail(path, "\"children\" must be an array");
            for (const Json& child : list) BuildObject(child, object, path);
        }
        return object;
    }

    void BuildComponent(GameObject& object, const Json& entry, const std::string& path) {
        if (!entry.is_object() || !entry.contains("type") || !entry.at("type").is_string())
            Fail(path, "a component entry needs a \"type\" text");
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!kComponentKeys.count(it.key())) Fail(path, "unknown key '" + it.key() + "' in a component");
        const std::string typeName = entry.at("type").get<std::string>();
        const reflect::TypeInfo* type = reflect::TypeRegistry::Find(typeName);
        if (!type) Fail(path, "unknown component type '" + typeName + "'");
        if (!type->IsA(Component::StaticType()) || !type->creatable())
            Fail(path, "'" + typeName + "' is not a component that can be placed");
        std::unique_ptr<reflect::Reflected> made = type->Create();
        auto* component = static_cast<Component*>(made.release());
        object.AddComponent(std::unique_ptr<Component>(component));
        if (entry.contains("enabled")) {
            if (!entry.at("enabled").is_boolean()) Fail(path, "component '" + typeName + "': \"enabled\" must be true or false");
            component->set_enabled(entry.at("enabled").get<bool>());
        }
        if (entry.contains("fields")) pendingFields_.push_back({component, &entry.at("fields"), path});
    }

    std::string label_;
    std::string objectPath_;
    std::map<std::string, GameObject*> byPath_;
    std::vector<PendingFields> pendingFields_;
};
}  // namespace

const std::string& Assets::Root() { return RootPath(); }
void Assets::SetRoot(const std::string& root) { RootPath() = root; }
std::string Assets::PathOf(const std::string& relative) { return RootPath() + "/" + relative; }

Json Assets::ReadJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReadError(path + ": cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return Json::parse(text.str());
    } catch (const Json::parse_error& e) {
        throw ReadError(path + ": not valid JSON: " + e.what());
    }
}

std::vector<std::unique_ptr<GameObject>> Assets::BuildScene(const std::string& label, const Json& json) {
    FileBuilder builder(label);
    if (!json.is_object() || !json.contains("objects")) builder.Fail("", "a scene file holds {\"objects\": [...]}");
    builder.BuildObjects(json.at("objects"));
    builder.ReadFields();
    return std::move(builder.objects);
}

std::vector<std::unique_ptr<GameObject>> Assets::ReadScene(const std::string& name) {
    const std::string path = PathOf("Scenes/" + name + ".json");
    return BuildScene(path, ReadJsonFile(path));
}

GameObject& Assets::Template(const std::string& name) {
    auto& templates = Templates();
    if (auto it = templates.find(name); it != templates.end()) return *it->second.objects.front();
    const std::string path = PathOf("Templates/" + name + ".json");
    const Json json = ReadJsonFile(path);
    FileBuilder builder(path);
    builder.BuildRoot(json);
    // Entered before its fields are read, so a template may refer to itself.
    TemplateEntry& entry = templates[name];
    entry.objects = std::move(builder.objects);
    try {
        builder.ReadFields();
    } catch (...) {
        templates.erase(name);
        throw;
    }
    GameObject& root = *entry.objects.front();
    World::MarkTemplate(root);
    return root;
}

DataAsset& Assets::Data(const std::string& path) {
    auto& assets = DataAssets();
    if (auto it = assets.find(path); it != assets.end()) return *it->second;
    const std::string file = PathOf("Data/" + path + ".json");
    const Json json = ReadJsonFile(file);
    if (!json.is_object() || !json.contains("type") || !json.at("type").is_string())
        throw ReadError(file + ": a data asset holds {\"type\": NAME, \"fields\": {...}}");
    const std::string typeName = json.at("type").get<std::string>();
    const reflect::TypeInfo* type = reflect::TypeRegistry::Find(typeName);
    if (!type || !type->IsA(DataAsset::StaticType()) || !type->creatable())
        throw ReadError(file + ": unknown data asset type '" + typeName + "'");
    std::unique_ptr<DataAsset> asset(static_cast<DataAsset*>(type->Create().release()));
    asset->set_name(path);
    DataAsset& ref = *asset;
    assets[path] = std::move(asset);
    if (json.contains("fields")) {
        FileBuilder builder(file);
        try {
            reflect::FromJson(ref, json.at("fields"), builder);
        } catch (const ReadError& e) {
            assets.erase(path);
            throw ReadError(file + ": " + e.what());
        }
    }
    return ref;
}

void Assets::Clear() {
    Templates().clear();
    DataAssets().clear();
}

PARCEL_REGISTER_TYPE(DataAsset)

}  // namespace engine
