#pragma once
// Blinks the sprite on its object between opaque white and fully clear,
// changing every second frame. The authored tint is lost at the first change.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"

namespace Framework::UI {

class SpriteBlinker : public engine::Component {
    PARCEL_TYPE(SpriteBlinker, ::engine::Component)
public:
    static void Describe(engine::reflect::Fields<SpriteBlinker>&) {}

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    bool flag = false;  // skip the next frame
};

}  // namespace Framework::UI
