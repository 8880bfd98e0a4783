#pragma once
// A font as the UI uses it: one face of a font file on the system, and the
// fonts to try, in order, for the characters this one has no glyphs for.
// Authored as a data asset under Data/Fonts/NAME.json:
//   {"type": "FontAsset", "fields": {"file": "/usr/share/fonts/...ttf",
//    "faceIndex": 0, "fallbacks": [{"asset": "Fonts/Default"}], "bold": false,
//    "language": "Japanese"}}
// The asset's name is NAME, the name a rich-text font tag uses.
//
// Faces of one collection may draw the same character in different forms
// (a Han character as Japanese, Korean or Chinese readers write it). A face
// made for one language says so in `language`, and a chain tries the
// fallbacks made for the language of the texts on screen before the ones
// made for another language.
//
// A file that cannot be read fails the load: a reflect::ReadError naming
// the file.

#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "engine/core/Application.h"
#include "engine/core/Ref.h"

namespace engine {

class FontAsset : public DataAsset {
    PARCEL_TYPE(FontAsset, ::engine::DataAsset)
public:
    // Face of a font collection (.ttc); 0 for a single-face file.
    int faceIndex = 0;
    // Tried per run of text, in order, when this font lacks its glyphs;
    // their own fallbacks follow each of them.
    std::vector<Ref<FontAsset>> fallbacks;
    // Embolden the face when drawing (for a file without a bold cut).
    bool bold = false;
    // The language whose forms this face draws; Unknown for one made for no
    // language in particular.
    SystemLanguage language = SystemLanguage::Unknown;

    static void Describe(reflect::Fields<FontAsset>& f);

    std::string file() const { return file_; }
    // Throws reflect::ReadError when the file cannot be opened for reading.
    void set_file(std::string path);

    // Asset names arrive as paths ("Fonts/NAME"); a font is known by NAME.
    void set_name(std::string name) override;

    // This font followed by its fallbacks, depth first, each font once,
    // appended to chain after the fonts already in it. Among the appended
    // fallbacks that are made for a language, those made for the text
    // language come first (the others keep their order, and the fallbacks
    // made for no language their places).
    void AppendFallbackChain(std::vector<const FontAsset*>& chain) const;

    // The language of the texts on screen, the world's (Unknown until told):
    // the game sets it with its own language.
    static SystemLanguage textLanguage();
    static void set_textLanguage(SystemLanguage language);

private:
    std::string file_;
};

}  // namespace engine
