/*
 * Builds a fade whose steps go through the screen's own alpha accessors.
 */
#include "Framework/UI/UIComponentExtensions.h"

#include "Framework/UI/UIComponent.h"

namespace Framework::UI {

engine::tween::Tween UIComponentExtensions::DOFade(UIComponent& target, float endValue, float duration) {
    // The lambdas run after this call returns, so they copy a pointer to the screen.
    UIComponent* screen = &target;
    return engine::tween::Tweens::To(
               engine::Ref<engine::Object>(screen), [screen] { return screen->alpha(); },
               [screen](float value) { screen->set_alpha(value); }, endValue, duration)
        .SetEase(engine::tween::Ease::Linear)
        .SetTarget(screen);
}

}  // namespace Framework::UI
