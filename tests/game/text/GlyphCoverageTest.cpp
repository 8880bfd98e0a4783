// Every text the game can show has its glyphs: each text of the tables in
// every language, as it is and upper-cased, laid out as a label in each of
// the game's fonts lays it out, and as an achievement's toast. A missing glyph draws as an
// empty box ("▯ Every receiver reached"). In a language with faces of its own
// (Japanese, Korean, the two Chinese), its ideographs, kana and hangul are
// drawn by its own face wherever the label did not choose a face itself.
//
// With PARCEL_FONT_ROOT set to the browser build's file tree (build-web/root,
// made by tools/web/pack-assets.sh) the fonts are read from there instead: the
// cut-down fonts that the page ships, so the same check holds for them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Framework/GameText/GameLanguage.h"
#include "Framework/GameText/GameTextSet.h"
#include "Framework/GameText/GameTextUtils.h"
#include "Scripts/AchievementTracker.h"
#include "TextSupport.h"
#include "engine/ui/text/TextCase.h"
#include "engine/ui/text/Unicode.h"

using Framework::GameText::GameLanguage;
using Framework::GameText::GameLanguageName;
using Framework::GameText::GameTextSet;
using Framework::GameText::GameTextUtils;

namespace {

class GlyphCoverageTest : public TextFixture {
protected:
    // The names of the data assets under Data/FOLDER, as "FOLDER/NAME".
    static std::vector<std::string> AssetsIn(const std::string& folder) {
        std::vector<std::string> names;
        const std::filesystem::path root = engine::Assets::PathOf("Data");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder))
            if (entry.path().extension() == ".json")
                names.push_back(std::filesystem::relative(entry.path(), root).replace_extension().generic_string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The runs of the scripts whose characters differ in form from one
    // language to another that a face made for another language draws.
    static std::string ForeignRuns(const engine::text::TextLayout& layout, engine::SystemLanguage language) {
        std::string out;
        for (const auto& run : layout.runs) {
            using engine::text::Script;
            if (run.script != Script::Han && run.script != Script::Kana && run.script != Script::Hangul) continue;
            if (run.font->language != language) out += " " + run.font->name() + ":\"" + run.text + "\"";
        }
        return out;
    }

    // The font assets of Data/Fonts, reading the files under PARCEL_FONT_ROOT
    // when it is set (the assets stay loaded from one test to the next).
    static std::vector<engine::FontAsset*> GameFonts() {
        std::vector<engine::FontAsset*> fonts;
        for (const std::string& name : AssetsIn("Fonts"))
            if (auto* font = dynamic_cast<engine::FontAsset*>(&engine::Assets::Data(name))) fonts.push_back(font);
        if (const char* root = std::getenv("PARCEL_FONT_ROOT"); root && *root) {
            for (engine::FontAsset* font : fonts) {
                if (font->file().rfind(root, 0) == 0) continue;
                const std::string cut = std::string(root) + font->file();
                EXPECT_TRUE(std::filesystem::exists(cut)) << cut;
                font->set_file(cut);
            }
        }
        return fonts;
    }

    static bool HasGlyphs(const engine::FontAsset& font, const std::u32string& text) {
        const auto face = engine::text::FontLibrary::Get().Open(font, 32);
        return face && std::all_of(text.begin(), text.end(), [&](char32_t c) { return face->HasGlyph(c); });
    }

    static std::string Codes(const std::u32string& missing) {
        std::string out;
        for (char32_t c : missing) {
            char code[16];
            std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(c));
            out += code;
        }
        return out;
    }
};

TEST_F(GlyphCoverageTest, EveryTextOfEveryLanguageAndEveryToastHasItsGlyphs) {
    const std::vector<engine::FontAsset*> faces = GameFonts();
    ASSERT_GE(faces.size(), 4u);
    const std::vector<std::string> texts = AssetsIn("Texts");
    ASSERT_GE(texts.size(), 20u);
    int checked = 0, regionalChecked = 0;
    for (int l = 0; l < Framework::GameText::kGameLanguageCount; ++l) {
        const auto language = static_cast<GameLanguage>(l);
        const engine::SystemLanguage tag = GameTextUtils::ToSystemLanguage(language);
        // The game orders every chain for its language before drawing.
        engine::FontAsset::set_textLanguage(tag);
        const bool hasOwnFaces = std::any_of(faces.begin(), faces.end(),
                                             [tag](const engine::FontAsset* f) { return f->language == tag; });
        // A label draws with its font's chain and then the default font's (as
        // TextLabel builds it); a toast with the default font's.
        std::vector<const engine::FontAsset*> toastFonts;
        Font("Default").AppendFallbackChain(toastFonts);
        std::vector<std::pair<const engine::FontAsset*, std::vector<const engine::FontAsset*>>> labelFonts;
        for (const engine::FontAsset* font : faces) {
            std::vector<const engine::FontAsset*> chain;
            font->AppendFallbackChain(chain);
            Font("Default").AppendFallbackChain(chain);
            labelFonts.emplace_back(font, std::move(chain));
        }
        // Characters that several languages write in different forms are
        // drawn by the language's own face, unless the label chose a face
        // made for some language itself.
        auto regional = [&](const engine::text::TextLayout& layout, const engine::FontAsset* labelFont) {
            if (!hasOwnFaces || labelFont->language != engine::SystemLanguage::Unknown) return std::string();
            ++regionalChecked;
            return ForeignRuns(layout, tag);
        };

        for (const std::string& name : texts) {
            const auto& set = engine::Assets::DataAs<GameTextSet>(name);
            const std::string text = set.GetTextByLanguage(language);
            const std::string where = name + " in " + GameLanguageName(language);
            for (const std::string& shown : {text, engine::text::ToUpper(text)}) {
                for (const auto& [font, chain] : labelFonts) {
                    const auto layout = engine::text::LayOut({{shown, chain}}, 32, 0);
                    EXPECT_EQ(Codes(layout.missingGlyphs), "") << where << " in " << font->name() << ": \"" << shown << "\"";
                    EXPECT_EQ(regional(layout, font), "") << where << " in " << font->name() << ": \"" << shown << "\"";
                    ++checked;
                }
            }
            const std::string toast = AchievementTracker::ToastText(text);
            const auto layout = engine::text::LayOut({{toast, toastFonts}}, 32, 0);
            EXPECT_EQ(Codes(layout.missingGlyphs), "") << where << " as a toast: \"" << toast << "\"";
            EXPECT_EQ(regional(layout, &Font("Default")), "") << where << " as a toast: \"" << toast << "\"";
        }
    }
    EXPECT_GE(checked, int(texts.size()) * Framework::GameText::kGameLanguageCount * 2 * int(faces.size()));
    EXPECT_GE(regionalChecked, int(texts.size()) * 4 * 2);  // the CJK languages, at least once a text
}

// The cut keeps the forms a shaper joins Arabic letters with: a word is
// narrower than its letters set apart (each then in its isolated form).
TEST_F(GlyphCoverageTest, ArabicLettersJoinInEveryArabicFont) {
    const std::u32string word = U"\u0645\u0631\u062D\u0628\u0627";  // "hello": meem, reh, hah, beh, alef
    int arabicFonts = 0;
    for (const engine::FontAsset* font : GameFonts()) {
        if (!HasGlyphs(*font, word)) continue;
        ++arabicFonts;
        const std::vector<const engine::FontAsset*> only{font};
        const auto joined = engine::text::LayOut({{engine::text::EncodeUtf8(word), only}}, 32, 0);
        int apart = 0;
        for (char32_t letter : word)
            apart += engine::text::LayOut({{engine::text::EncodeUtf8(std::u32string(1, letter)), only}}, 32, 0).width;
        EXPECT_LT(joined.width, apart * 9 / 10) << font->name();
    }
    EXPECT_GE(arabicFonts, 2);
}

// A character that no font has is reported, once for the whole run, with the text it is in.
TEST_F(GlyphCoverageTest, AMissingGlyphIsNamedInTheLayoutAndTheLog) {
    const std::u32string privateUse = U"\uE123";  // in no font
    engine::TextLabel* label = MakeLabel("A" + engine::text::EncodeUtf8(privateUse) + "B");
    label->Rebuild();
    EXPECT_EQ(label->textLayout().missingGlyphs, privateUse);
    label->Rebuild();
    EXPECT_EQ(log.Count("[Text] No font has a glyph for U+E123 in \"A\uE123B\"."), 1);
}

}  // namespace
