#pragma once
// The base of the scene's one screen holder. On creation it gathers every
// screen of the scene (inactive ones too), turns them all on, shows the
// fader's object and blocks input; the game's commands then hide the
// screens and fade in. It owns the full-screen fader and input blocker.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "Framework/UI/BlockerUI.h"
#include "Framework/UI/FaderUI.h"
#include "Framework/UI/UIComponent.h"

namespace Framework::UI {

class UIHolderBase : public engine::Component {
    PARCEL_TYPE(UIHolderBase, ::engine::Component)
public:
    bool startWithBlack = false;
    engine::Ref<FaderUI> faderUI;
    engine::Ref<BlockerUI> blockerUI;

    static void Describe(engine::reflect::Fields<UIHolderBase>& f);

    // Reset of every gathered screen, in the order gathered.
    void Reset();
    // Alpha 0 on every gathered screen (which switches them off); Hide is not called.
    void HideAll();
    void Block();
    void Unblock();

    // 1 is a clear screen, 0 is black: one minus the fader's alpha.
    float brightness() const;
    void set_brightness(float value);
    // Whether the blocker's own object is active.
    bool isBlocked() const;

    // The screens gathered on creation; fixed from then on.
    const std::vector<engine::Ref<UIComponent>>& screens() const { return components; }

protected:
    // Derived holders run this first, then their own step.
    void OnCreate() override;

private:
    std::vector<engine::Ref<UIComponent>> components;
};

}  // namespace Framework::UI
