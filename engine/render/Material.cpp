/*
 * Finds and sets a material's float parameters by a linear search on the name, and makes instance
 * copies.
 */
#include "engine/render/Material.h"

namespace engine {

bool Material::HasProperty(const std::string& name) const {
    for (const auto& f : floats)
        if (f.name == name) return true;
    return false;
}

float Material::GetFloat(const std::string& name) const {
    for (const auto& f : floats)
        if (f.name == name) return f.value;
    return 0.0f;
}

void Material::SetFloat(const std::string& name, float value) {
    // Bumped before the search, so overwriting and adding both count as a change.
    ++version_;
    for (auto& f : floats) {
        if (f.name == name) {
            f.value = value;
            return;
        }
    }
    floats.emplace_back(name, value);
}

// Copies field by field, so a new authored field must be added here too; the copy's version starts
// again at 0.
std::unique_ptr<Material> Material::Instantiate() const {
    auto copy = std::make_unique<Material>();
    copy->set_name(name() + " (Instance)");
    copy->shader = shader;
    copy->color = color;
    copy->texture = texture;
    copy->floats = floats;
    copy->transparent = transparent;
    copy->blend = blend;
    return copy;
}

PARCEL_REGISTER_TYPE(Material)

}  // namespace engine
