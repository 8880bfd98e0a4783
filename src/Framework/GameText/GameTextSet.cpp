/*
 * Looks up a text by language, with English as the fallback. Text takes the current language from
 * the game controller, GetTextByLanguage applies the fallback, and Field maps the language to its
 * member. The enumerator names are kept here as well, in a table indexed the same way.
 */
#include "Framework/GameText/GameTextSet.h"

#include "Framework/Components/Game/GameControllerBase.h"

namespace Framework::GameText {

const char* GameLanguageName(GameLanguage language) {
    // Indexed by the enumerator's integer, so the order must follow GameLanguage.
    static const char* const kNames[kGameLanguageCount] = {
        "English", "Korean",  "ChineseSimplified", "ChineseTraditional", "Japanese", "French",
        "German",  "Spanish", "Portugues",         "Italian",            "Russian",  "Arabic"};
    const int index = static_cast<int>(language);
    return index >= 0 && index < kGameLanguageCount ? kNames[index] : "";
}

void GameTextSet::Describe(engine::reflect::Fields<GameTextSet>& f) {
    f("English", &GameTextSet::English)("Korean", &GameTextSet::Korean)(
        "ChineseSimplified", &GameTextSet::ChineseSimplified)("ChineseTraditional", &GameTextSet::ChineseTraditional)(
        "Japanese", &GameTextSet::Japanese)("French", &GameTextSet::French)("German", &GameTextSet::German)(
        "Spanish", &GameTextSet::Spanish)("Portugues", &GameTextSet::Portugues)("Italian", &GameTextSet::Italian)(
        "Russian", &GameTextSet::Russian)("Arabic", &GameTextSet::Arabic);
}

const std::string* GameTextSet::Field(GameLanguage language) const {
    // Same order rule as the name table: French is 5 and takes the sixth entry. The pointer
    // returned refers to a member, so it is valid only as long as this set lives.
    const std::string* fields[kGameLanguageCount] = {&English, &Korean,  &ChineseSimplified, &ChineseTraditional,
                                                     &Japanese, &French, &German,            &Spanish,
                                                     &Portugues, &Italian, &Russian,          &Arabic};
    const int index = static_cast<int>(language);
    return index >= 0 && index < kGameLanguageCount ? fields[index] : nullptr;
}

std::string GameTextSet::GetTextByLanguage(GameLanguage language) const {
    const std::string* text = Field(language);
    // A missing translation and an unknown language both end in English: with French empty and
    // English "Play", French yields "Play". If English is empty too, the result is empty.
    return text && !text->empty() ? *text : English;
}

std::string GameTextSet::Text() const {
    // Before a controller exists the text is read in English.
    auto* controller = Components::Game::GameControllerBase::Instance();
    return GetTextByLanguage(controller ? controller->language() : GameLanguage::English);
}

PARCEL_REGISTER_TYPE(GameTextSet)

}  // namespace Framework::GameText
