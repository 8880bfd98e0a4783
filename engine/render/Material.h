#pragma once
// A material: a shader, a colour, an optional texture and named float
// parameters (brightness, alpha, ...). Authored ones are shared data assets
// (Data/Materials/NAME.json); a component that changes its own look makes an
// instance copy first (Instantiate), so others keep theirs.
//
// Authored fields (Data/Materials/NAME.json):
//   "shader": "Lit" | "Unlit" | "UI" | "Particle" | "Sprite", "color": [r, g, b, a],
//   "texture": "Textures/NAME.png", "floats": [{"name": "brightness", "value": 1}],
//   "transparent": false,
//   "blend": "Alpha" | "Additive"   how a transparent draw mixes with what lies
//            behind it: Alpha (the default) covers it by the colour's alpha;
//            Additive adds the colour, times its alpha, so overlapping sparks
//            and glows brighten towards white. An additive material always
//            draws as transparent, in the 3D view and on a canvas alike.

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/core/Math.h"
#include "engine/reflect/NamedEnum.h"
#include "engine/render/TextureLibrary.h"

namespace engine {

class Texture2D;

enum class BlendMode { Alpha = 0, Additive = 1 };

}  // namespace engine

namespace engine::reflect {
template <> struct EnumNames<BlendMode> {
    static constexpr const char* kNames[] = {"Alpha", "Additive"};
};
}  // namespace engine::reflect

namespace engine {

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
    BlendMode blend = BlendMode::Alpha;

    static void Describe(reflect::Fields<Material>& f) {
        f("shader", &Material::shader)("color", &Material::color)("texture", &Material::texture, &TextureLibrary::CheckFile)(
            "floats", &Material::floats)("transparent", &Material::transparent)("blend", &Material::blend);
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
