/*
 * Tints the object's image and fades the component linearly to nothing; without an image it logs
 * an error and still fades.
 */
#include "Scripts/TintUI.h"

#include "Framework/UI/UIComponentExtensions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

using Framework::UI::UIComponentExtensions;

void TintUI::Blink(engine::Color color, float startAlpha, float duration) {
    if (engine::Image* image = gameObject().GetComponent<engine::Image>())
        image->color = color;
    else
        engine::Log::Error("[TintUI] No image on '" + gameObject().name() + "'.");
    // Set before the fade begins, so the flash starts at startAlpha.
    set_alpha(startAlpha);
    UIComponentExtensions::DOFade(*this, 0.0f, duration).SetEase(engine::tween::Ease::Linear);
}

PARCEL_REGISTER_TYPE(TintUI)
