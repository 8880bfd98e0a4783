/*
 * Turns a sprite into at most one DrawItem per CollectDraws call: the shared quad, scaled by
 * `size`, with texture and deformation looked up anew, so changed fields show at the next call.
 */
#include "engine/render/SpriteRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/render/BuiltinMaterials.h"
#include "engine/render/Primitives.h"
#include "engine/render/StretchDeformer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLibrary.h"

namespace engine {

void SpriteRenderer::Describe(reflect::Fields<SpriteRenderer>& f) {
    f("color", &SpriteRenderer::color)("visible", &SpriteRenderer::visible)("texture", &SpriteRenderer::texture, &TextureLibrary::CheckFile)(
        "size", &SpriteRenderer::size)("faceCamera", &SpriteRenderer::faceCamera)(
        "material", &SpriteRenderer::material)("castShadows", &SpriteRenderer::castShadows);
}

const Texture2D* SpriteRenderer::currentTexture() const {
    if (const Texture2D* own = texture_.get()) return own;
    return TextureLibrary::Get(texture);
}

// The cast only fits the Ref's non-const type; currentTexture() hands the texture out as const
// again.
void SpriteRenderer::set_texture(const Texture2D* t) { texture_ = Ref<Texture2D>(const_cast<Texture2D*>(t)); }

void SpriteRenderer::CollectDraws(DrawList& out) {
    // Leaving before currentTexture() keeps a hidden or fully clear sprite from making the library
    // load its file.
    if (!visible || color.a <= 0.0f) return;
    static const Mesh& quad = Primitives::Get(PrimitiveShape{PrimitiveType::Quad, {1, 1, 1}});
    DrawItem item;
    item.mesh = &quad;
    item.material = material ? material.get() : &BuiltinMaterials::Sprite();
    // The size applies in local space, before the object's own scale: `size` (2, 1) under a scale
    // of 3 spans 6 by 3.
    item.model = glm::scale(transform().localToWorldMatrix(), Vector3(size.x, size.y, 1.0f));
    item.castShadows = castShadows;
    item.receiveShadows = false;
    item.tint = color;
    item.texture = currentTexture();
    item.faceCamera = faceCamera;
    item.deformation = StretchDeformer::For(*this, deformers_);
    out.Add(item);
}

PARCEL_REGISTER_TYPE(SpriteRenderer)

}  // namespace engine
