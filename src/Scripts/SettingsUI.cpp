/*
 * Shows and changes the sound, vibration and language settings. The panel keeps no copy of them: a
 * change goes to the controller, is saved, and then Refresh reads the values back and repaints the
 * words and colours. Refresh also runs on each Show and on the language-changed event. The order
 * of languageButtons matters, since a button's index is taken as the number of its language.
 */
#include "Scripts/SettingsUI.h"

#include "Framework/Components/Game/GameControllerBase.h"
#include "Framework/Managers/PlayerData/PlayerDataManager.h"
#include "Framework/UI/UIComponentExtensions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

using Framework::Components::Game::GameControllerBase;
using Framework::GameText::GameLanguage;
using Framework::Managers::PlayerData::PlayerDataManager;
using Framework::UI::UIComponentExtensions;

void SettingsUI::Describe(engine::reflect::Fields<SettingsUI>& f) {
    f("soundButton", &SettingsUI::soundButton)("soundValue", &SettingsUI::soundValue)(
        "vibrationButton", &SettingsUI::vibrationButton)("vibrationValue", &SettingsUI::vibrationValue)(
        "languageButtons", &SettingsUI::languageButtons)("closeButton", &SettingsUI::closeButton)(
        "onText", &SettingsUI::onText)("offText", &SettingsUI::offText)("chosenColor", &SettingsUI::chosenColor)(
        "otherColor", &SettingsUI::otherColor)("switchOnColor", &SettingsUI::switchOnColor)(
        "switchOffColor", &SettingsUI::switchOffColor);
}

void SettingsUI::OnCreate() {
    if (soundButton) soundButton->OnButtonClicked = engine::Action(this, &SettingsUI::ToggleSound);
    if (vibrationButton) vibrationButton->OnButtonClicked = engine::Action(this, &SettingsUI::ToggleVibration);
    if (closeButton) closeButton->OnButtonClicked = engine::Action(this, &SettingsUI::Hide);
    // A wrong count is only logged; the buttons that are there still get their handlers.
    if (languageButtons.size() != static_cast<std::size_t>(Framework::GameText::kGameLanguageCount))
        engine::Log::Error("[SettingsUI] " + std::to_string(Framework::GameText::kGameLanguageCount) +
                           " language buttons are expected on '" + gameObject().name() + "'.");
    for (std::size_t i = 0; i < languageButtons.size(); ++i) {
        // An empty slot is skipped but keeps its index, so the buttons after it still choose their
        // own languages.
        if (!languageButtons[i]) continue;
        const int index = static_cast<int>(i);
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
        languageButtons[i]->OnButtonClicked = engine::Action([this, index] { OnLanguageButton(index); });
    }
    // The words for on and off can come from text sets, so they have to be read again when the
    // language changes.
    GameControllerBase::Events::OnLanguageChanged += engine::Action(this, &SettingsUI::Refresh);
}

// The event is static and would otherwise go on calling a panel that no longer exists.
void SettingsUI::OnDestroy() { GameControllerBase::Events::OnLanguageChanged -= engine::Action(this, &SettingsUI::Refresh); }

void SettingsUI::Show() {
    // Done before the fade, so the panel does not come up with values from its last showing.
    Refresh();
    UIComponentExtensions::DOFade(*this, 1.0f, 0.0f);
}

void SettingsUI::Hide() { UIComponentExtensions::DOFade(*this, 0.0f, 0.0f); }

namespace {
// Settings are saved the moment they change: a crash or a closed window
// must not take the player's choice with it.
void Save(GameControllerBase& controller) {
    // Without a data manager the save is skipped, though the controller has already been given the
    // new setting.
    if (PlayerDataManager::Instance()) controller.SavePlayerData();
}
}  // namespace

void SettingsUI::ToggleSound() {
    GameControllerBase* controller = GameControllerBase::Instance();
    if (!controller) return;
    // Flips the controller's current value, not what the panel last displayed.
    controller->set_sound(!controller->sound());
    Save(*controller);
    Refresh();
}

void SettingsUI::ToggleVibration() {
    GameControllerBase* controller = GameControllerBase::Instance();
    if (!controller) return;
    controller->set_haptic(!controller->haptic());
    // A buzz as it comes on tells the player what they switched.
    controller->TriggerHaptic(GameControllerBase::HapticType::Light);
    Save(*controller);
    Refresh();
}

void SettingsUI::OnLanguageButton(int index) { ChooseLanguage(static_cast<GameLanguage>(index)); }

void SettingsUI::ChooseLanguage(GameLanguage language) {
    GameControllerBase* controller = GameControllerBase::Instance();
    PlayerDataManager* store = PlayerDataManager::Instance();
    // Without a player record to hold the flag, nothing changes at all, not even the controller's
    // language.
    if (!controller || !store || !store->playerData()) return;
    // Chosen by the player: the next start keeps it instead of the system's.
    store->playerData()->hasLanguageChanged = true;
    controller->set_language(language);
    // One save covers both the flag and the language, so it has to follow both.
    Save(*controller);
    Refresh();
}

void SettingsUI::Refresh() {
    const GameControllerBase* controller = GameControllerBase::Instance();
    if (!controller) return;
    // A text set that is not assigned falls back to the fixed English word.
    const auto word = [this](bool on) {
        const engine::Ref<Framework::GameText::GameTextSet>& set = on ? onText : offText;
        return set ? set->Text() : std::string(on ? "ON" : "OFF");
    };
    if (soundValue) soundValue->set_text(word(controller->sound()));
    if (vibrationValue) vibrationValue->set_text(word(controller->haptic()));
    PaintSwitch(soundButton, controller->sound());
    PaintSwitch(vibrationButton, controller->haptic());
    // Compared with the button indices below, so at most one button gets chosenColor.
    const int chosen = static_cast<int>(controller->language());
    for (std::size_t i = 0; i < languageButtons.size(); ++i) {
        if (!languageButtons[i]) continue;
        if (auto* face = languageButtons[i]->GetComponent<engine::Image>())
            face->color = static_cast<int>(i) == chosen ? chosenColor : otherColor;
    }
}

// Colours a switch in two layers: the button's own image becomes a rim at 70 percent of the face
// colour, and its child gets the full colour. A red of 0.5 gives 0.35 on the rim; alpha is passed
// on unchanged, so the rim is darker but no more transparent.
void SettingsUI::PaintSwitch(const engine::Ref<Framework::UI::UIButton>& button, bool on) const {
    if (!button) return;
    const engine::Color face = on ? switchOnColor : switchOffColor;
    if (auto* rim = button->GetComponent<engine::Image>())
        rim->color = engine::Color(face.r * 0.7f, face.g * 0.7f, face.b * 0.7f, face.a);
    // The child is found by its name; if it is called anything else, only the rim changes colour
    // and nothing is logged.
    if (engine::Transform* child = button->transform().Find("Face"))
        if (auto* image = child->gameObject().GetComponent<engine::Image>()) image->color = face;
}

PARCEL_REGISTER_TYPE(SettingsUI)
