#pragma once
// A flat picture in the 3D world: a quad of `size` metres in the object's xy
// plane, turned to the camera when `faceCamera` is on. Drawn unlit and alpha
// blended in its colour, with its texture when it has one (white otherwise).
// `visible` hides it without disabling the component.

#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Renderable.h"
#include "engine/render/StretchDeformer.h"

namespace engine {

class Texture2D;

class SpriteRenderer : public Renderable {
    PARCEL_TYPE(SpriteRenderer, ::engine::Renderable)
public:
    Color color = Color::white();
    bool visible = true;
    std::string texture;  // image file under the asset root, or "" for plain
    Vector2 size{1, 1};
    bool faceCamera = true;
    Ref<Material> material;  // null: the built-in "Sprite" material
    bool castShadows = false;

    static void Describe(reflect::Fields<SpriteRenderer>& f);

    // The texture drawn: one set by code, else the file, else none.
    const Texture2D* currentTexture() const;
    // A texture made by code (applied); the caller keeps it alive. Null goes back to the file.
    void set_texture(const Texture2D* texture);

    void CollectDraws(DrawList& out) override;

private:
    Ref<Texture2D> texture_;
    StretchDeformer::Lookup deformers_;
};

}  // namespace engine
