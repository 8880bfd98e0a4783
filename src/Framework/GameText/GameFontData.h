#pragma once

#include <string>

#include "Framework/GameText/GameLanguage.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "engine/ui/FontAsset.h"

namespace Framework::GameText {

// One font asset per language.
class GameFontData : public engine::DataAsset {
    PARCEL_TYPE(GameFontData, ::engine::DataAsset)
public:
    engine::Ref<engine::FontAsset> English;
    engine::Ref<engine::FontAsset> Korean;
    engine::Ref<engine::FontAsset> ChineseSimplified;
    engine::Ref<engine::FontAsset> ChineseTraditional;
    engine::Ref<engine::FontAsset> Japanese;
    engine::Ref<engine::FontAsset> French;
    engine::Ref<engine::FontAsset> German;
    engine::Ref<engine::FontAsset> Spanish;
    engine::Ref<engine::FontAsset> Portugues;
    engine::Ref<engine::FontAsset> Italian;
    engine::Ref<engine::FontAsset> Russian;
    engine::Ref<engine::FontAsset> Arabic;

    static void Describe(engine::reflect::Fields<GameFontData>& f);

    // The font of the controller's current language (English without a
    // controller), or none: there is no fallback to the English font.
    engine::FontAsset* GetFont() const;
    // That font's name, or the empty text when there is none.
    std::string GetFontName() const;

private:
    engine::FontAsset* GetFontByLanguage(GameLanguage language) const;
};

}  // namespace Framework::GameText
