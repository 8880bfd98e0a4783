/*
 * Turns JSON files under the asset root into detached game objects and data assets. Scenes are
 * built anew at each call, while templates and data assets are read once, kept in maps keyed by
 * name and handed out by reference. FileBuilder works in two passes: it makes the objects with
 * their attributes and components, then reads the component fields, whose references may load
 * further templates and assets on the way. Function-local statics hold the root, both maps, the
 * names of the templates being read and the object count that nested loads share. Input that
 * breaks a rule ends in a ReadError.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {
namespace {
using reflect::Json;
using reflect::ReadError;

std::string& RootPath() {
    // Worked out once, at the first call; an empty PARCEL_ASSETS counts as unset. SetRoot assigns
    // through the returned reference, so a later value replaces this one.
    static std::string root = [] {
        if (const char* env = std::getenv("PARCEL_ASSETS"); env && *env) return std::string(env);
        return std::string(PARCEL_SOURCE_DIR) + "/assets";
    }();
    return root;
}

struct TemplateEntry {
    // Owns the whole tree as a flat list. Template() hands out front(), so the root has to stay
    // first.
    std::vector<std::unique_ptr<GameObject>> objects;  // root first
};
std::map<std::string, TemplateEntry>& Templates() {
    // A std::map keeps references to its entries valid while others are inserted. Template()
    // relies on that: it holds its entry while reading fields, which may load more templates into
    // this map.
    static std::map<std::string, TemplateEntry> templates;
    return templates;
}
std::map<std::string, std::unique_ptr<DataAsset>>& DataAssets() {
    static std::map<std::string, std::unique_ptr<DataAsset>> assets;
    return assets;
}

// Templates whose file is being read, outermost first. A template asked for
// again while it is here would include itself.
std::vector<std::string>& TemplatesInProgress() {
    static std::vector<std::string> names;
    return names;
}
void ThrowIfInProgress(const std::string& name) {
    // With A, B and C being read and B asked for again, the message shows "B > C > B": the text
    // starts at the first occurrence, so A, which is outside the loop, is left out.
    const auto& names = TemplatesInProgress();
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return;
    std::string loop;
    for (; it != names.end(); ++it) loop += *it + " > ";
    throw ReadError("templates include each other in a loop: " + loop + name);
}

// The objects made by the load under way. Loads nest (a scene loads its
// templates, a template those it places); the outermost one starts the count.
struct LoadCount {
    // Number of LoadScopes open at the moment; 0 between loads.
    int depth = 0;
    std::size_t objects = 0;
};
LoadCount& CurrentLoad() {
    static LoadCount load;
    return load;
}
struct LoadScope {
    LoadScope() {
        // Only the step from 0 to 1 resets the count, so a template loaded in the middle of a
        // scene spends from the scene's allowance instead of starting a fresh one.
        if (CurrentLoad().depth++ == 0) CurrentLoad().objects = 0;
    }
    // Runs during stack unwinding too, so a load that throws still restores the depth and the next
    // outermost load starts its count at 0.
    ~LoadScope() { --CurrentLoad().depth; }
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;
};
// Counts objects about to be made, refusing them past the bound.
void SpendObjects(std::size_t count) {
    LoadCount& load = CurrentLoad();
    // The count grows only below, after this check, so it stays within the bound and the
    // subtraction cannot go below zero. Adding count to it first could wrap around. With two
    // objects left, a request for 2 passes and one for 3 is refused.
    if (count > Assets::kMaxObjectsPerLoad - load.objects)
        throw ReadError("more than " + std::to_string(Assets::kMaxObjectsPerLoad) + " objects in one load");
    load.objects += count;
}

// A name from a file or the command line becomes part of a file path: it
// must stay inside the asset root.
void CheckName(const std::string& kind, const std::string& name) {
    bool plain = !name.empty() && name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
    // The condition is <= so that a trailing slash is caught: for "a/" the second round starts at
    // 2, the size, and yields an empty part. A leading slash gives an empty first part, which
    // refuses absolute paths, and "a//b" fails on its middle part.
    for (std::size_t start = 0; plain && start <= name.size();) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        plain = !part.empty() && part != "." && part != "..";
        start = end + 1;
    }
    if (!plain) throw ReadError(kind + " '" + name + "' is not a relative path inside the assets folder");
}

// The keys each kind of entry may hold. A key outside its set is an error, so a misspelt one does
// not pass silently. An override has no "name": the paths registered for an instance are built
// from its objects' names and must stay true.
const std::set<std::string> kObjectKeys = {"name", "id", "tag", "active", "transform", "components", "children"};
const std::set<std::string> kInstanceKeys = {"template", "name", "id", "tag", "active", "transform", "components",
                                             "overrides", "children"};
const std::set<std::string> kOverrideKeys = {"tag", "active", "transform", "components"};
const std::set<std::string> kComponentKeys = {"type", "enabled", "fields"};

struct Extent {
    int height = 0;         // levels of objects, the root's included
    std::size_t count = 0;  // objects, the root included
};
Extent ExtentOf(const GameObject& object) {
    // Height starts at 0 so that the maximum over the children works for a leaf as well; the
    // object's own level is added at the end. A root with two children, one of which has a child
    // itself, gives height 3 and count 4.
    Extent extent{0, 1};
    for (int i = 0; i < object.transform().childCount(); ++i) {
        const Extent child = ExtentOf(object.transform().GetChild(i)->gameObject());
        extent.height = std::max(extent.height, child.height);
        extent.count += child.count;
    }
    ++extent.height;
    return extent;
}

// Builds the objects of one file, then fills their fields once every object
// of the file exists, so references may point forwards.
class FileBuilder final : public reflect::ReadContext {
public:
    explicit FileBuilder(std::string label) : label_(std::move(label)) {}

    // Owns the objects made so far in one flat list, a parent ahead of its children; the tree
    // itself lies in the transforms. The caller moves the list out.
    std::vector<std::unique_ptr<GameObject>> objects;

    void BuildObjects(const Json& list) {
        if (!list.is_array()) Fail("", "\"objects\" must be an array");
        for (const Json& entry : list) BuildObject(entry, nullptr, "", 1);
    }
    GameObject* BuildRoot(const Json& entry) { return BuildObject(entry, nullptr, "", 1); }

    // Second pass, to be called once after the objects are built. The JSON document must still be
    // alive, because the pending entries point into it. The path and type noted for each entry
    // give Warn() its context, and a ReadError is thrown again with the same details.
    void ReadFields() {
        for (auto& pending : pendingFields_) {
            objectPath_ = pending.objectPath;
            component_ = pending.component->GetType().name();
            try {
                reflect::FromJson(*pending.component, *pending.fields, *this);
            } catch (const ReadError& e) {
                Fail(pending.objectPath, "component '" + pending.component->GetType().name() + "': " + e.what());
            }
        }
    }

    // Turns a one-key reference object into a pointer. "ref" looks only in this file, by path or
    // by "#id"; "template" and "asset" may read another file right here, in the middle of this
    // file's second pass. pick and checkAsset return null when the target does not fit the field,
    // which becomes an error.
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
    void Warn(const std::string& what) override {
        // Object and component are left out while they are empty, as they are before ReadFields()
        // has started and when the builder only serves a data asset.
        std::string where = label_;
        if (!objectPath_.empty()) where += ": object '" + objectPath_ + "'";
        if (!component_.empty()) where += ": component '" + component_ + "'";
        Log::Warning(where + ": field '" + field() + "': " + what);
    }

    [[noreturn]] void Fail(const std::string& objectPath, const std::string& what) const {
        throw ReadError(label_ + (objectPath.empty() ? "" : ": object '" + objectPath + "'") + ": " + what);
    }

private:
    // Borrowed pointers: the component belongs to its game object, the fields to the JSON
    // document. Both have to outlive ReadFields().
    struct PendingFields {
        Component* component;
        const Json* fields;
        std::string objectPath;
    };

    static std::string Join(const std::string& parentPath, const std::string& name) {
        return parentPath.empty() ? name : parentPath + "/" + name;
    }

    // depth: 1 for the file's roots.
    GameObject* BuildObject(const Json& entry, GameObject* parent, const std::string& parentPath, int depth) {
        // Makes one object or template instance with everything below it and returns its root. The
        // name is settled first because the error messages use the path made from it. Limits are
        // checked before anything is created or copied.
        if (!entry.is_object()) Fail(parentPath, "an object entry must be a JSON object");
        std::string name = "GameObject";
        if (entry.contains("name")) {
            if (!entry.at("name").is_string())
                Fail(parentPath, std::string("an object's \"name\" must be a text, not ") + entry.at("name").type_name());
            name = entry.at("name").get<std::string>();
        }
        const bool instance = entry.contains("template");
        const GameObject* source = nullptr;
        if (instance) {
            const Json& templateName = entry.at("template");
            if (!templateName.is_string()) Fail(Join(parentPath, name), "\"template\" must name a template");
            try {
                // Needed although Template() checks as well: a template whose fields are being
                // read is already in the cache, so Template() would return it and a half-filled
                // tree would be copied here. Referring to such a template from a field is allowed,
                // placing it is not.
                ThrowIfInProgress(templateName.get<std::string>());
                source = &Assets::Template(templateName.get<std::string>());
            } catch (const ReadError& e) {
                // The template's root name is unknown when its load fails, so an unnamed instance
                // is reported under the template's name.
                Fail(Join(parentPath, entry.contains("name") ? name : templateName.get<std::string>()),
                     "template '" + templateName.get<std::string>() + "': " + e.what());
            }
            if (!entry.contains("name")) name = source->name();
        }
        const std::string path = Join(parentPath, name);
        const std::set<std::string>& keys = instance ? kInstanceKeys : kObjectKeys;
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!keys.count(it.key())) Fail(path, "unknown key '" + it.key() + "'");
        // An instance brings its whole tree at once, so its full height and count are tested.
        // Placed at depth 3, a template of height 4 reaches level 3 + 4 - 1 = 6.
        const Extent extent = instance ? ExtentOf(*source) : Extent{1, 1};
        if (depth + extent.height - 1 > Assets::kMaxObjectDepth)
            Fail(path, "objects nest deeper than " + std::to_string(Assets::kMaxObjectDepth) + " levels");
        try {
            // Each instance pays for all its copies, besides what the template's own objects cost
            // if it was first read during this load.
            SpendObjects(extent.count);
        } catch (const ReadError& e) {
            Fail(path, e.what());
        }

        GameObject* object = nullptr;
        if (instance) {
            try {
                std::vector<World::Uncopyable> uncopyable;
                std::vector<std::unique_ptr<GameObject>> copies = World::CopyDetached(*source, uncopyable);
                // Any component that cannot be copied makes the whole instance fail, and the first
                // one is named. An instance silently lacking a component would differ from its
                // template.
                if (!uncopyable.empty())
                    throw ReadError("component '" + uncopyable.front().type + "' on '" + uncopyable.front().object +
                                    "' cannot be copied: its class declares no reflected type of its own");
                object = copies.front().get();
                // Only the owning pointers move, so object keeps pointing at the copied root.
                for (auto& o : copies) objects.push_back(std::move(o));
            } catch (const ReadError& e) {
                Fail(path, e.what());
            }
            object->set_name(name);
            RegisterSubtree(*object, path);
        } else {
            auto owned = World::CreateDetached(name);
            object = owned.get();
            objects.push_back(std::move(owned));
            // emplace keeps the first entry: of two siblings named "Box", the shared path leads to
            // the one listed first. An "id" makes the other reachable.
            byPath_.emplace(path, object);
        }
        ApplyAttributes(*object, entry, path);
        if (parent) object->transform().SetParent(&parent->transform(), false);
        if (entry.contains("id")) {
            if (!entry.at("id").is_string()) Fail(path, "\"id\" must be a text");
            // Ids share the map with paths, under a "#" prefix, and hold for the whole file.
            // Unlike a repeated path, a repeated id is an error.
            if (!byPath_.emplace("#" + entry.at("id").get<std::string>(), object).second)
                Fail(path, "id '" + entry.at("id").get<std::string>() + "' is used twice");
        }

        if (entry.contains("components")) {
            const Json& list = entry.at("components");
            if (!list.is_array()) Fail(path, "\"components\" must be an array");
            // On an instance the list changes components the template already has; it cannot add
            // new ones. On a plain object each entry makes a component.
            if (instance)
                OverrideComponents(*object, list, path);
            else
                for (const Json& c : list) BuildComponent(*object, c, path);
        }
        // Comes before the children, so an override path finds only objects that came with the
        // template, not those this entry adds below.
        if (entry.contains("overrides")) ApplyOverrides(*object, entry.at("overrides"), path);
        if (entry.contains("children")) {
            const Json& list = entry.at("children");
            if (!list.is_array()) Fail(path, "\"children\" must be an array");
            for (const Json& child : list) BuildObject(child, object, path, depth + 1);
        }
        return object;
    }

    // Paths into a template instance, for references from the rest of the file.
    void RegisterSubtree(GameObject& object, const std::string& path) {
        byPath_.emplace(path, &object);
        for (int i = 0; i < object.transform().childCount(); ++i) {
            GameObject& child = object.transform().GetChild(i)->gameObject();
            RegisterSubtree(child, path + "/" + child.name());
        }
    }

    // Shared by object entries and overrides. An absent key leaves the object's value alone, so an
    // instance keeps what it copied from the template. The transform is read at once, not in the
    // second pass.
    void ApplyAttributes(GameObject& object, const Json& entry, const std::string& path) {
        try {
            if (entry.contains("tag")) {
                if (!entry.at("tag").is_string()) throw ReadError("\"tag\" must be a text");
                object.set_tag(entry.at("tag").get<std::string>());
            }
            if (entry.contains("active")) {
                if (!entry.at("active").is_boolean()) throw ReadError("\"active\" must be true or false");
                object.SetActive(entry.at("active").get<bool>());
            }
            if (entry.contains("transform")) reflect::FromJson(object.transform(), entry.at("transform"), *this);
        } catch (const ReadError& e) {
            Fail(path, e.what());
        } catch (const Json::exception& e) {
            Fail(path, e.what());
        }
    }

    void ApplyOverrides(GameObject& root, const Json& overrides, const std::string& path) {
        if (!overrides.is_object()) Fail(path, "\"overrides\" must be an object of paths below the instance");
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            const std::string childPath = path + "/" + it.key();
            // The key is a path below the instance's root. An empty one would mean the root
            // itself, whose settings belong in the instance entry, and is refused.
            Transform* child = it.key().empty() ? nullptr : root.transform().Find(it.key());
            if (!child) Fail(path, "overrides: no object '" + it.key() + "' in the instance");
            const Json& entry = it.value();
            if (!entry.is_object()) Fail(childPath, "an override must be a JSON object");
            for (auto key = entry.begin(); key != entry.end(); ++key)
                if (!kOverrideKeys.count(key.key())) Fail(childPath, "unknown key '" + key.key() + "' in an override");
            ApplyAttributes(child->gameObject(), entry, childPath);
            if (entry.contains("components")) OverrideComponents(child->gameObject(), entry.at("components"), childPath);
        }
    }

    // The n-th entry of a type overrides the n-th component of that type.
    void OverrideComponents(GameObject& object, const Json& list, const std::string& path) {
        if (!list.is_array()) Fail(path, "\"components\" must be an array");
        std::map<std::string, int> seen;
        for (const Json& entry : list) {
            const std::string typeName = ComponentTypeOf(entry, path);
            // Position of this entry among those of its type, from 0. For template components
            // Light, Sound, Light, the second Light entry gets index 1: the loop below skips
            // Sound, passes the first Light at found 0 and stops at the last one. A third Light
            // entry finds no target, and the message says there are only 2.
            const int index = seen[typeName]++;
            Component* target = nullptr;
            int found = 0;
            for (const auto& component : object.components()) {
                if (component->GetType().name() != typeName) continue;
                if (found++ == index) {
                    target = component.get();
                    break;
                }
            }
            if (!target)
                Fail(path, index == 0 ? "the template has no component '" + typeName + "' here to override"
                                      : "the template has only " + std::to_string(index) + " component(s) '" +
                                            typeName + "' here to override");
            ReadComponentEntry(*target, entry, path);
        }
    }

    void BuildComponent(GameObject& object, const Json& entry, const std::string& path) {
        const std::string typeName = ComponentTypeOf(entry, path);
        const reflect::TypeInfo* type = reflect::TypeRegistry::Find(typeName);
        if (!type) Fail(path, "unknown component type '" + typeName + "'");
        if (type == &Transform::StaticType())
            Fail(path, "every object has its own Transform; set it with the \"transform\" key");
        if (!type->IsA(Component::StaticType()) || !type->creatable())
            Fail(path, "'" + typeName + "' is not a component that can be placed");
        std::unique_ptr<reflect::Reflected> made = type->Create();
        // The downcast holds because IsA(Component) was checked above. The raw pointer stays
        // usable after AddComponent takes ownership.
        auto* component = static_cast<Component*>(made.release());
        object.AddComponent(std::unique_ptr<Component>(component));
        ReadComponentEntry(*component, entry, path);
    }

    std::string ComponentTypeOf(const Json& entry, const std::string& path) const {
        // Validates the entry's shape for both callers, so it must run before
        // ReadComponentEntry(), which reads the keys without testing that the entry is an object.
        if (!entry.is_object() || !entry.contains("type") || !entry.at("type").is_string())
            Fail(path, "a component entry needs a \"type\" text");
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!kComponentKeys.count(it.key())) Fail(path, "unknown key '" + it.key() + "' in a component");
        return entry.at("type").get<std::string>();
    }

    // "enabled" now; "fields" once every object of the file exists.
    void ReadComponentEntry(Component& component, const Json& entry, const std::string& path) {
        if (entry.contains("enabled")) {
            if (!entry.at("enabled").is_boolean())
                Fail(path, "component '" + component.GetType().name() + "': \"enabled\" must be true or false");
            component.set_enabled(entry.at("enabled").get<bool>());
        }
        // Stores addresses, not copies. The order of this list is the order in which fields are
        // read later.
        if (entry.contains("fields")) pendingFields_.push_back({&component, &entry.at("fields"), path});
    }

    std::string label_;
    std::string objectPath_;
    std::string component_;  // the type of the component whose fields are being read
    // Targets of "ref": paths such as "Crate/Lid", and ids as "#id". It includes the objects
    // inside template instances.
    std::map<std::string, GameObject*> byPath_;
    std::vector<PendingFields> pendingFields_;
};
}  // namespace

const std::string& Assets::Root() { return RootPath(); }
void Assets::SetRoot(const std::string& root) { RootPath() = root; }
// Joins without checking. ScenePath(), Template() and Data() pass the name through CheckName()
// before they build a path with it.
std::string Assets::PathOf(const std::string& relative) { return RootPath() + "/" + relative; }

std::string Assets::ScenePath(const std::string& name) {
    CheckName("scene", name);
    return PathOf("Scenes/" + name + ".json");
}

Json Assets::ReadJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReadError(path + ": cannot open the file");
    // Read as a whole, because the NUL and nesting checks have to see the text before the parser
    // does.
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The parser takes a NUL for the end of the text and would drop what follows.
    if (const std::size_t nul = content.find('\0'); nul != std::string::npos)
        throw ReadError(path + ": a NUL byte at byte " + std::to_string(nul) + "; the file is not text");
    // Later passes over the document recurse.
    if (reflect::NestsDeeperThan(content, kMaxJsonDepth))
        throw ReadError(path + ": JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    // The library's messages quote the text read last, which may be megabytes.
    auto shortened = [](const char* what) {
        std::string message = what;
        // A message over 200 bytes becomes its first 190 plus "...", 193 in all.
        return message.size() > 200 ? message.substr(0, 190) + "..." : message;
    };
    try {
        return Json::parse(content);
    } catch (const Json::parse_error& e) {
        throw ReadError(path + ": not valid JSON: " + shortened(e.what()));
    } catch (const Json::exception& e) {
        // A number beyond the range of a double, say.
        throw ReadError(path + ": cannot be read as JSON: " + shortened(e.what()));
    }
}

std::vector<std::unique_ptr<GameObject>> Assets::BuildScene(const std::string& label, const Json& json) {
    // Opened before any object is made, so the scene and the templates it pulls in count against
    // one bound.
    LoadScope load;
    FileBuilder builder(label);
    if (!json.is_object() || !json.contains("objects")) builder.Fail("", "a scene file holds {\"objects\": [...]}");
    builder.BuildObjects(json.at("objects"));
    builder.ReadFields();
    // The std::move is required: a member of a local is not moved by itself on return, and a
    // vector of unique_ptr cannot be copied.
    return std::move(builder.objects);
}

std::vector<std::unique_ptr<GameObject>> Assets::ReadScene(const std::string& name) {
    const std::string path = ScenePath(name);
    return BuildScene(path, ReadJsonFile(path));
}

GameObject& Assets::Template(const std::string& name) {
    auto& templates = Templates();
    // The cache is asked before the in-progress check, which lets a field refer to a template
    // whose fields are still being read. A cached name needs no check, since only names that
    // passed CheckName() are entered.
    if (auto it = templates.find(name); it != templates.end()) return *it->second.objects.front();
    CheckName("template", name);
    ThrowIfInProgress(name);
    LoadScope load;
    auto& inProgress = TemplatesInProgress();
    inProgress.push_back(name);
    // Takes the name off the list on every way out, exceptions included. Nested loads finish
    // before this one, so the last name is this template's own.
    struct Done {
        std::vector<std::string>& names;
        ~Done() { names.pop_back(); }
    } done{inProgress};

    const std::string path = PathOf("Templates/" + name + ".json");
    const Json json = ReadJsonFile(path);
    FileBuilder builder(path);
    builder.BuildRoot(json);
    // Entered before its fields are read, so a template may refer to itself.
    TemplateEntry& entry = templates[name];
    // The game objects stay where they are and only their owners change, so the builder's pending
    // component pointers and path map still serve ReadFields().
    entry.objects = std::move(builder.objects);
    try {
        builder.ReadFields();
    } catch (...) {
        // Drops the half-read template; otherwise the next call would find it in the cache and
        // return it as if complete.
        templates.erase(name);
        throw;
    }
    GameObject& root = *entry.objects.front();
    World::MarkTemplate(root);
    return root;
}

// Returns the cached asset or reads its file. The type is checked before the asset is entered, so
// an unknown or unsuitable type leaves no entry behind.
DataAsset& Assets::Data(const std::string& path) {
    auto& assets = DataAssets();
    if (auto it = assets.find(path); it != assets.end()) return *it->second;
    CheckName("data asset", path);
    const std::string file = PathOf("Data/" + path + ".json");
    const Json json = ReadJsonFile(file);
    if (!json.is_object() || !json.contains("type") || !json.at("type").is_string())
        throw ReadError(file + ": a data asset holds {\"type\": NAME, \"fields\": {...}}");
    const std::string typeName = json.at("type").get<std::string>();
    const reflect::TypeInfo* type = reflect::TypeRegistry::Find(typeName);
    if (!type) throw ReadError(file + ": unknown data asset type '" + typeName + "'");
    if (!type->IsA(DataAsset::StaticType()) || !type->creatable())
        throw ReadError(file + ": '" + typeName + "' is not a data asset type a file can hold");
    std::unique_ptr<DataAsset> asset(static_cast<DataAsset*>(type->Create().release()));
    asset->set_name(path);
    DataAsset& ref = *asset;
    // Entered before its fields are read: an asset that refers to itself, directly or through
    // others, finds this entry instead of reading the file again without end. The reference taken
    // above stays valid because only the owner moves.
    assets[path] = std::move(asset);
    if (json.contains("fields")) {
        // Serves only as the context for reading fields. It has built no objects, so a "ref" in a
        // data asset fails, while "template" and "asset" references work.
        FileBuilder builder(file);
        try {
            reflect::FromJson(ref, json.at("fields"), builder);
        } catch (const ReadError& e) {
            // Destroys the asset, so ref must not be used after this. The file is read again at
            // the next request.
            assets.erase(path);
            throw ReadError(file + ": " + e.what());
        }
    }
    return ref;
}

// Destroys the cached objects, which ends every reference that Template() and Data() have
// returned. Later requests read the files again, under the root set by then.
void Assets::Clear() {
    Templates().clear();
    DataAssets().clear();
}

PARCEL_REGISTER_TYPE(DataAsset)

}  // namespace engine
