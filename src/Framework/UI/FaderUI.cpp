/*
 * Drives the alpha of a canvas group, either at once or through a linear tween that both fades
 * share. Without a group, fades and writes do nothing.
 */
#include "Framework/UI/FaderUI.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Framework::UI {

void FaderUI::Describe(engine::reflect::Fields<FaderUI>& f) { f("canvasGroup", &FaderUI::canvasGroup); }

void FaderUI::OnCreate() { gameObject().SetActive(true); }

void FaderUI::FadeTo(float endValue, float time) {
    engine::CanvasGroup* group = canvasGroup.get();
    if (!group) return;
    // The tween reads the alpha through the getter, so a fade starts from the present value
    // instead of jumping.
    engine::tween::Tweens::To(
        engine::Ref<engine::Object>(group), [group] { return group->alpha(); },
        [group](float value) { group->set_alpha(value); }, endValue, time)
        .SetEase(engine::tween::Ease::Linear);
}

void FaderUI::FadeIn(float time) { FadeTo(0.0f, time); }

void FaderUI::FadeOut(float time) { FadeTo(1.0f, time); }

bool FaderUI::visible() const { return alpha() >= 0.5f; }

void FaderUI::set_visible(bool value) { set_alpha(value ? 1.0f : 0.0f); }

// A missing group reads as 0, which makes visible() false.
float FaderUI::alpha() const { return canvasGroup ? canvasGroup->alpha() : 0.0f; }

void FaderUI::set_alpha(float value) {
    if (canvasGroup) canvasGroup->set_alpha(value);
}

PARCEL_REGISTER_TYPE(FaderUI)

}  // namespace Framework::UI
