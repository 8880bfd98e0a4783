/*
 * Turns a UI element's rectangle, colour, texture and material into one overlay quad per draw. A
 * texture set by code wins over the sprite path, which is looked up in a cache shared by all
 * images and loaded on first use.
 */
#include "engine/ui/Image.h"

#include <map>
#include <memory>

#include "engine/assets/Assets.h"
#include "engine/render/Material.h"
#include "engine/render/Overlay.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLibrary.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
// Sprite files by path; a null entry marks a file that failed to load.
std::map<std::string, std::unique_ptr<Texture2D>>& Sprites() {
    static std::map<std::string, std::unique_ptr<Texture2D>> sprites;
    return sprites;
}

const Texture2D* SpriteTexture(const std::string& path) {
    if (path.empty()) return nullptr;
    auto& sprites = Sprites();
    auto it = sprites.find(path);
    // The key is the path as written, not the resolved one. A failed load is stored too, so it is
    // not retried on every draw.
    if (it == sprites.end()) it = sprites.emplace(path, Texture2D::LoadFromFile(Assets::PathOf(path))).first;
    return it->second.get();
}
}  // namespace

void Image::Describe(reflect::Fields<Image>& f) { f("sprite", &Image::sprite, &TextureLibrary::CheckFile)("material", &Image::material); }

const Texture2D* Image::texture() const {
    if (const Texture2D* own = texture_.get()) return own;
    return SpriteTexture(sprite);
}

void Image::set_texture(const Texture2D* texture) { texture_ = Ref<Texture2D>(const_cast<Texture2D*>(texture)); }

void Image::Draw(float alpha) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    OverlayQuad quad;
    quad.rect = rt->screenRect();
    quad.texture = texture();
    quad.color = color;
    // Fades the quad's copy only; the image's own colour stays unchanged between draws.
    quad.color.a *= alpha;
    quad.material = material.get();
    quad.pivot = rt->pivot;
    Overlay::Draw(quad);
}

// Destroys the cached textures, so sprite pointers obtained from texture() earlier must not be
// used afterwards.
void Image::ClearSpriteCache() { Sprites().clear(); }

PARCEL_REGISTER_TYPE(Image)

}  // namespace engine
