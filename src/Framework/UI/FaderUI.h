#pragma once
// The full-screen black panel used for fades to and from black. Its alpha is
// read and written directly on its canvas group: unlike a screen, the
// fader's object stays on at alpha 0.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"

namespace Framework::UI {

class FaderUI : public engine::Component {
    PARCEL_TYPE(FaderUI, ::engine::Component)
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;

    static void Describe(engine::reflect::Fields<FaderUI>& f);

    // Linear fades of the alpha from its current value: FadeIn to 0 (the
    // scene appears), FadeOut to 1 (the screen goes black). They have no
    // target and are not returned, so nothing kills them early.
    void FadeIn(float time);
    void FadeOut(float time);

    // At least half black counts as visible; setting it jumps to 1 or 0.
    bool visible() const;
    void set_visible(bool value);
    float alpha() const;
    void set_alpha(float value);

protected:
    void OnCreate() override;

private:
    void FadeTo(float endValue, float time);
};

}  // namespace Framework::UI
