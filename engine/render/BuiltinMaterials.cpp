/*
 * Supplies two shared fallback materials, one opaque and one transparent, each built by Make when
 * first asked for.
 */
#include "engine/render/BuiltinMaterials.h"

#include <memory>

#include "engine/render/Material.h"

namespace engine {
namespace {
std::unique_ptr<Material> Make(const char* name, const char* shader, bool transparent) {
    auto m = std::make_unique<Material>();
    m->set_name(name);
    m->shader = shader;
    m->transparent = transparent;
    return m;
}
}  // namespace

const Material& BuiltinMaterials::Lit() {
    // A function-local static is initialised once, on the first call, so later callers get the
    // same object.
    static const std::unique_ptr<Material> material = Make("Default-Lit", "Lit", false);
    return *material;
}

const Material& BuiltinMaterials::Sprite() {
    static const std::unique_ptr<Material> material = Make("Default-Sprite", "Sprite", true);
    return *material;
}

}  // namespace engine
