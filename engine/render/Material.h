#pragma once
// A material: a shader, a colour, an optional texture and named float
// parameters (brightness, alpha, ...). Authored ones are shared data assets
// (Data/Materials/NAME.json); a component that changes its own look makes an
// instance copy first (Instantiate), so others keep theirs.

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/core/Math.h"

namespace engine {

class Texture2D;

struct MaterialFloat : reflect::Reflected {
    PARCEL_TYPE(MaterialFloat, ::engine::reflect::Reflected)
public:
    std::string name;
    float value = 0.0f;
    MaterialFloat() = default;
    MaterialFloat(std::string n, float v) : name(std::move(n)), value(v) {}
    static void Describe(reflect::Fields<MaterialFloat>& f) { f("name", &MaterialFloat::name)("value", &MaterialFloat::value); }
};

class Material : public DataAsset {
    PARCEL_TYPE(Material, ::engine::DataAsset)
public:
    // "Lit" (lit, shadowed), "Unlit", "UI", "Particle", "Sprite"; the renderer may know more.
    std::string shader = "Lit";
    Color color = Color::white();
    std::string texture;  // asset-relative image path, or "" for none
    std::vector<MaterialFloat> floats;
    bool transparent = false;

    static void Describe(reflect::Fields<Material>& f) {
        f("shader", &Material::shader)("color", &Material::color)("texture", &Material::texture)(
            "floats", &Material::floats)("transparent", &Material::transparent);
    }

    bool HasProperty(const std::string& name) const;
    float GetFloat(const std::string& name) const;  // 0 when absent
    void SetFloat(const std::string& name, float value);

    // An independent copy (same shader, colour, texture and parameters).
    std::unique_ptr<Material> Instantiate() const;
    // Bumped on every change, so a renderer can re-upload parameters lazily.
    unsigned version() const { return version_; }
    void Touch() { ++version_; }

private:
    unsigned version_ = 0;
};

}  // namespace engine
