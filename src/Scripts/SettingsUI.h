#pragma once

#include <vector>

#include "Framework/GameText/GameLanguage.h"
#include "Framework/GameText/GameTextSet.h"
#include "Framework/UI/UIButton.h"
#include "Framework/UI/UIComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

// The settings panel over the home screen: sound and vibration switches and
// the twelve languages. Every change goes through the controller base's
// settings and is saved at once, so the next start keeps it. Closes with
// its button or the back key.
class SettingsUI : public Framework::UI::UIComponent {
    PARCEL_TYPE(SettingsUI, ::Framework::UI::UIComponent)
public:
    engine::Ref<Framework::UI::UIButton> soundButton;
    engine::Ref<engine::TextLabel> soundValue;
    engine::Ref<Framework::UI::UIButton> vibrationButton;
    engine::Ref<engine::TextLabel> vibrationValue;
    // One per language, in the order of GameLanguage.
    std::vector<engine::Ref<Framework::UI::UIButton>> languageButtons;
    engine::Ref<Framework::UI::UIButton> closeButton;
    engine::Ref<Framework::GameText::GameTextSet> onText;
    engine::Ref<Framework::GameText::GameTextSet> offText;
    engine::Color chosenColor{0.1f, 0.55f, 0.22f, 1.0f};
    engine::Color otherColor{0.2f, 0.24f, 0.36f, 1.0f};
    engine::Color switchOnColor{0.1f, 0.55f, 0.22f, 1.0f};
    engine::Color switchOffColor{0.45f, 0.48f, 0.58f, 1.0f};

    static void Describe(engine::reflect::Fields<SettingsUI>& f);

    void Show() override;
    void Hide() override;

    void ToggleSound();
    void ToggleVibration();
    void ChooseLanguage(Framework::GameText::GameLanguage language);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // The switches' words and the chosen language's mark, as the settings are now.
    void Refresh();
    // A switch in its colour for on or off: its face, and its rim a shade darker.
    void PaintSwitch(const engine::Ref<Framework::UI::UIButton>& button, bool on) const;
    void OnLanguageButton(int index);
};
