#include "Framework/UI/FadeLoopUI.h"

#include "engine/tween/Tweens.h"
#include "Framework/UI/UIComponentExtensions.h"

namespace Framework::UI {

void FadeLoopUI::Describe(engine::reflect::Fields<FadeLoopUI>& f) { f("fadeTime", &FadeLoopUI::fadeTime); }

// Only the first start begins the loop: the loop itself switches the object
// off and on, and the tween lives on while the object is off.
void FadeLoopUI::OnStart() { Show(); }

void FadeLoopUI::Show() {
    engine::tween::Tweens::Kill(this);
    set_alpha(1.0f);
    UIComponentExtensions::DOFade(*this, 0.0f, fadeTime).SetEase(engine::tween::Ease::InOutSine).SetLoops(-1, engine::tween::LoopType::Yoyo);
}

void FadeLoopUI::Hide() {
    engine::tween::Tweens::Kill(this);
    set_alpha(0.0f);
    UIComponent::Hide();
}

PARCEL_REGISTER_TYPE(FadeLoopUI)

}  // namespace Framework::UI
