#pragma once
// A screen that fades itself out and back in forever, through its alpha, so
// it switches off while at 0 and on again as it comes back. For demo and
// showcase scenes, where no command drives the screens.

#include "Framework/UI/UIComponent.h"

namespace Framework::UI {

class FadeLoopUI : public UIComponent {
    PARCEL_TYPE(FadeLoopUI, ::Framework::UI::UIComponent)
public:
    float fadeTime = 1.0f;  // seconds each way

    static void Describe(engine::reflect::Fields<FadeLoopUI>& f);

    void Show() override;
    void Hide() override;

protected:
    void OnStart() override;
};

}  // namespace Framework::UI
