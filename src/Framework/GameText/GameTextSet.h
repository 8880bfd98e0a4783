#pragma once

#include <string>

#include "Framework/GameText/GameLanguage.h"
#include "engine/assets/DataAsset.h"

namespace Framework::GameText {

// One text in every language.
class GameTextSet : public engine::DataAsset {
    PARCEL_TYPE(GameTextSet, ::engine::DataAsset)
public:
    std::string English = "English";
    std::string Korean;
    std::string ChineseSimplified;
    std::string ChineseTraditional;
    std::string Japanese;
    std::string French;
    std::string German;
    std::string Spanish;
    std::string Portugues;
    std::string Italian;
    std::string Russian;
    std::string Arabic;

    static void Describe(engine::reflect::Fields<GameTextSet>& f);

    // The text of that language; the English one when it is empty or the
    // language is outside the enumeration.
    std::string GetTextByLanguage(GameLanguage language) const;
    // The text in the controller's current language (English without a controller).
    std::string Text() const;

private:
    const std::string* Field(GameLanguage language) const;
};

}  // namespace Framework::GameText
