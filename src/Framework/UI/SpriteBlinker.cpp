/*
 * Flips the sprite between white and clear on one update and uses the flag to sit out the next;
 * with no sprite it changes nothing.
 */
#include "Framework/UI/SpriteBlinker.h"

namespace Framework::UI {

void SpriteBlinker::OnCreate() { spriteRenderer = GetComponent<engine::SpriteRenderer>(); }

void SpriteBlinker::OnUpdate() {
    if (flag) {
        flag = false;
        return;
    }
    if (engine::SpriteRenderer* sprite = spriteRenderer.get())
        sprite->color = sprite->color.a > 0.5f ? engine::Color(0, 0, 0, 0) : engine::Color(1, 1, 1, 1);
    flag = true;
}

PARCEL_REGISTER_TYPE(SpriteBlinker)

}  // namespace Framework::UI
