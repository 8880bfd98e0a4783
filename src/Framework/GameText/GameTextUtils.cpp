/*
 * Translates between the engine's system languages and the game's own enumeration, and works out
 * which game language follows the current one. Both translations are written out case by case, so
 * neither relies on the two enumerations sharing numbers. Nothing is stored or switched here: a
 * caller that wants the next language active has to pass the result to the controller's
 * set_language.
 */
#include "Framework/GameText/GameTextUtils.h"

#include "Framework/Components/Game/GameControllerBase.h"

namespace Framework::GameText {

GameLanguage GameTextUtils::GetSystemLanguage() { return FromSystemLanguage(engine::Application::systemLanguage()); }

GameLanguage GameTextUtils::FromSystemLanguage(engine::SystemLanguage language) {
    using engine::SystemLanguage;
    switch (language) {
        case SystemLanguage::English: return GameLanguage::English;
        case SystemLanguage::Korean: return GameLanguage::Korean;
        case SystemLanguage::ChineseSimplified: return GameLanguage::ChineseSimplified;
        case SystemLanguage::ChineseTraditional: return GameLanguage::ChineseTraditional;
        case SystemLanguage::Japanese: return GameLanguage::Japanese;
        case SystemLanguage::French: return GameLanguage::French;
        case SystemLanguage::German: return GameLanguage::German;
        case SystemLanguage::Spanish: return GameLanguage::Spanish;
        case SystemLanguage::Portuguese: return GameLanguage::Portugues;
        case SystemLanguage::Italian: return GameLanguage::Italian;
        case SystemLanguage::Russian: return GameLanguage::Russian;
        case SystemLanguage::Arabic: return GameLanguage::Arabic;
        // The fallback loses the original value: translating the result back with ToSystemLanguage
        // gives English, not the device's language.
        default: return GameLanguage::English;  // Chinese without a script, others, unknown
    }
}

engine::SystemLanguage GameTextUtils::ToSystemLanguage(GameLanguage language) {
    using engine::SystemLanguage;
    switch (language) {
        case GameLanguage::English: return SystemLanguage::English;
        case GameLanguage::Korean: return SystemLanguage::Korean;
        case GameLanguage::ChineseSimplified: return SystemLanguage::ChineseSimplified;
        case GameLanguage::ChineseTraditional: return SystemLanguage::ChineseTraditional;
        case GameLanguage::Japanese: return SystemLanguage::Japanese;
        case GameLanguage::French: return SystemLanguage::French;
        case GameLanguage::German: return SystemLanguage::German;
        case GameLanguage::Spanish: return SystemLanguage::Spanish;
        case GameLanguage::Portugues: return SystemLanguage::Portuguese;
        case GameLanguage::Italian: return SystemLanguage::Italian;
        case GameLanguage::Russian: return SystemLanguage::Russian;
        case GameLanguage::Arabic: return SystemLanguage::Arabic;
    }
    // Reached by a number cast from outside the enumeration, such as 12, and also by a newly added
    // language until it gets its own case.
    return SystemLanguage::Unknown;
}

GameLanguage GameTextUtils::GetNextLanguage() {
    auto* controller = Components::Game::GameControllerBase::Instance();
    // Without a controller the count starts from English (0), so the result is Korean (1).
    const int current = controller ? static_cast<int>(controller->language()) : 0;
    // The last valid number is 11, so 10 moves on to 11 while 11 goes back to 0. Testing the range
    // before adding also keeps a stray number, such as -1 or 40, from being cast to a language
    // that does not exist.
    if (current < 0 || current >= kGameLanguageCount - 1) return GameLanguage::English;
    return static_cast<GameLanguage>(current + 1);
}

}  // namespace Framework::GameText
