/*
 * Gathers the scene's screens once on creation and then applies resets and hiding to that list.
 * The fader and blocker are separate optional references: the methods that use them do nothing, or
 * return a default, when they are unset.
 */
#include "Framework/UI/UIHolderBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Framework::UI {

void UIHolderBase::Describe(engine::reflect::Fields<UIHolderBase>& f) {
    f("startWithBlack", &UIHolderBase::startWithBlack)("faderUI", &UIHolderBase::faderUI)("blockerUI",
                                                                                         &UIHolderBase::blockerUI);
}

void UIHolderBase::OnCreate() {
    components.clear();
    // The world lists only objects of loaded scenes: templates kept as
    // assets are never among them.
    for (UIComponent* screen : engine::FindObjectsOfType<UIComponent>(true)) components.emplace_back(screen);
    // Setting alpha to 1 also activates screens that were saved inactive.
    for (auto& screen : components)
        if (screen) screen->set_alpha(1.0f);
    if (faderUI) faderUI->gameObject().SetActive(true);
    if (blockerUI) blockerUI->Block();
    // Full fader alpha means brightness 0, so the scene opens black.
    if (startWithBlack && faderUI) faderUI->set_visible(true);
}

void UIHolderBase::Reset() {
    for (auto& screen : components)
        if (screen) screen->Reset();
}

void UIHolderBase::HideAll() {
    for (auto& screen : components)
        if (screen) screen->set_alpha(0.0f);
}

void UIHolderBase::Block() {
    if (blockerUI) blockerUI->Block();
}

void UIHolderBase::Unblock() {
    if (blockerUI) blockerUI->Unblock();
}

// Without a fader the screen counts as fully bright.
float UIHolderBase::brightness() const { return faderUI ? 1.0f - faderUI->alpha() : 1.0f; }

void UIHolderBase::set_brightness(float value) {
    // Brightness and fader alpha run opposite ways: a brightness of 0.25 stores an alpha of 0.75.
    if (faderUI) faderUI->set_alpha(1.0f - value);
}

bool UIHolderBase::isBlocked() const { return blockerUI && blockerUI->gameObject().activeSelf(); }

PARCEL_REGISTER_TYPE(UIHolderBase)

}  // namespace Framework::UI
