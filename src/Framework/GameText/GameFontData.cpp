/*
 * Picks a font asset by language. GetFont asks the game controller for the current language and
 * GetFontByLanguage maps it to a field; GetFontName builds on the same path.
 */
#include "Framework/GameText/GameFontData.h"

#include "Framework/Components/Game/GameControllerBase.h"

namespace Framework::GameText {

void GameFontData::Describe(engine::reflect::Fields<GameFontData>& f) {
    f("English", &GameFontData::English)("Korean", &GameFontData::Korean)(
        "ChineseSimplified", &GameFontData::ChineseSimplified)("ChineseTraditional", &GameFontData::ChineseTraditional)(
        "Japanese", &GameFontData::Japanese)("French", &GameFontData::French)("German", &GameFontData::German)(
        "Spanish", &GameFontData::Spanish)("Portugues", &GameFontData::Portugues)("Italian", &GameFontData::Italian)(
        "Russian", &GameFontData::Russian)("Arabic", &GameFontData::Arabic);
}

engine::FontAsset* GameFontData::GetFontByLanguage(GameLanguage language) const {
    // The order must match the GameLanguage values, because the integer is the index: Japanese is
    // 4 and so takes the fifth entry. A new language needs its entry here, in Describe and in
    // kGameLanguageCount.
    const engine::Ref<engine::FontAsset>* fields[kGameLanguageCount] = {
        &English, &Korean, &ChineseSimplified, &ChineseTraditional, &Japanese, &French,
        &German,  &Spanish, &Portugues,        &Italian,            &Russian,  &Arabic};
    const int index = static_cast<int>(language);
    // A value outside the enumeration, such as 12, gives null instead of reading past the table.
    return index >= 0 && index < kGameLanguageCount ? fields[index]->get() : nullptr;
}

engine::FontAsset* GameFontData::GetFont() const {
    auto* controller = Components::Game::GameControllerBase::Instance();
    return GetFontByLanguage(controller ? controller->language() : GameLanguage::English);
}

std::string GameFontData::GetFontName() const {
    const engine::FontAsset* font = GetFont();
    return font ? font->name() : std::string();
}

PARCEL_REGISTER_TYPE(GameFontData)

}  // namespace Framework::GameText
