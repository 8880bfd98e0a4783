#pragma once
// Authored content on disk, under one root directory:
//   Scenes/NAME.json     a scene: {"objects": [OBJECT, ...]}
//   Templates/NAME.json  one OBJECT, copied at run time
//   Data/PATH.json       a data asset: {"type": "TypeName", "fields": {...}}
//   Sounds/NAME.ogg      audio clips (or NAME.wav)
// An OBJECT is {"name", "id"?, "tag"?, "active"?, "transform"?: {"position",
// "rotation", "scale"}, "components"?: [{"type", "enabled"?, "fields"?}],
// "children"?: [OBJECT, ...]}. A field that refers to something holds
// {"ref": "Root/Child"} (an object of the same file by its path of names, or
// "#id"), {"template": "NAME"} or {"asset": "PATH"}; the field's type decides
// whether the object itself or one of its components is meant.
//
// An OBJECT may instead place a template instance:
//   {"template": "NAME", "name"?, "id"?, "tag"?, "active"?, "transform"?,
//    "components"?: [{"type", "enabled"?, "fields"?}],
//    "overrides"?: {"Child/Path": {"tag"?, "active"?, "transform"?, "components"?}},
//    "children"?: [OBJECT, ...]}
// The template is copied as World::Instantiate copies it (references inside
// it point into the copy; an active instance's components are created while
// the file loads, once). "name" (default: the template root's), "tag",
// "active" and "transform" (only the keys given) override the copy's root.
// A "components" entry overrides the component of that type on the root:
// the first entry of a type overrides the first such component, the second
// the second, and so on; it never adds one. "overrides" does the same for
// objects under the root, found by their path of names below it. "children"
// adds objects under the root, after the template's own. Other entries of
// the file refer to the instance and to objects inside it by path
// ("Instance/Child"); ids inside the template stay private to its file.
// Templates may place other templates; a template that places itself,
// directly or through others, is a read error.
//
// Names of templates, data assets and scenes are relative paths of plain
// parts joined by '/': no "..", ".", empty parts, leading '/' or '\'.
// A file nests at most kMaxJsonDepth JSON levels and kMaxObjectDepth levels
// of objects (template contents included). One load (a scene with the
// templates it loads, or a template on its own) makes at most
// kMaxObjectsPerLoad objects, copies of templates included: templates that
// each place two copies of the next grow without bound otherwise.
// "Component" itself and "Transform" (every object has its own, set by the
// "transform" key) are not component types a file may place.
//
// A broken file raises reflect::ReadError naming the file, the object and
// the field.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Type.h"

namespace engine {

class Assets {
public:
    // The asset root: set by the application; by default $PARCEL_ASSETS, or
    // the assets directory of the source tree.
    static const std::string& Root();
    static void SetRoot(const std::string& root);
    static std::string PathOf(const std::string& relative);
    // The file of scene NAME; raises reflect::ReadError for a name that is
    // not a plain relative path.
    static std::string ScenePath(const std::string& name);

    static constexpr int kMaxJsonDepth = 256;
    static constexpr int kMaxObjectDepth = 64;
    static constexpr std::size_t kMaxObjectsPerLoad = 250000;

    // Loaded on first use and kept for the whole run.
    static GameObject& Template(const std::string& name);
    static DataAsset& Data(const std::string& path);
    template <class T>
    static T& DataAs(const std::string& path) {
        auto* asset = dynamic_cast<T*>(&Data(path));
        if (!asset) throw reflect::ReadError(PathOf("Data/" + path + ".json") + ": not a " + T::StaticType().name());
        return *asset;
    }

    // Reads a scene file into detached objects (in file order, roots and
    // their children); the world adopts them.
    static std::vector<std::unique_ptr<GameObject>> ReadScene(const std::string& name);
    static std::vector<std::unique_ptr<GameObject>> BuildScene(const std::string& fileLabel, const reflect::Json& json);
    static reflect::Json ReadJsonFile(const std::string& path);

    // Forgets every loaded template and data asset (tests).
    static void Clear();
};

}  // namespace engine
