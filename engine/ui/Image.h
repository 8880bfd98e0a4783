#pragma once
// A tinted, optionally textured rectangle: the element's screen rectangle
// drawn in its colour (times the canvas-group alpha), with its sprite, and
// with its material when it has one. The material's float parameters (for
// the UI shader "_Brightness" and "_Alpha") travel with the quad; the
// renderer applies them.

#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Material;
class Texture2D;

class Image : public Graphic {
    PARCEL_TYPE(Image, ::engine::Graphic)
public:
    // Image file under the asset root ("Textures/Hand.png"), or "" for a plain rectangle.
    std::string sprite;
    Ref<Material> material;  // null: the renderer's default UI look

    static void Describe(reflect::Fields<Image>& f);

    // The texture drawn: the one set by code, else the sprite file (loaded
    // once per path and kept for the run; a file that cannot be read logs
    // one error and draws plain), else none.
    const Texture2D* texture() const;
    // A texture made by code; the caller keeps it alive. Null goes back to the sprite.
    void set_texture(const Texture2D* texture);

    void Draw(float alpha) override;

    // Forgets the loaded sprite files (tests).
    static void ClearSpriteCache();

private:
    Ref<Texture2D> texture_;
};

}  // namespace engine
