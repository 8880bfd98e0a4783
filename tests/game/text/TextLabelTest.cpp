/*
 * Checks how text becomes pixels, from decoding UTF-8 and parsing font tags, through choosing a
 * font per run and ordering runs, to a label's texture and the quad it queues on the overlay. The
 * pure layout tests call LayOutIn and inspect the runs and lines it returns. The label tests build
 * a TextLabel with the fixture's MakeLabel, call Rebuild or Draw, and then read the layout, the
 * texture or the queued quads. Shared state links these steps: the text language must be set
 * before a fallback chain is built, the asset root is swapped and put back, and the captured log
 * and the overlay queue are counted exactly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "TextSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/text/RichText.h"
#include "engine/ui/text/TextCase.h"
#include "engine/ui/text/TextLayout.h"

using engine::FontAsset;
using engine::TextLabel;
using engine::text::LayOut;
using engine::text::Script;
using engine::text::TextLayout;

namespace {

class TextLabelTest : public TextFixture {};

// Lays out one span with the chain that starts at the named asset of Data/Fonts, so a character
// the first font lacks can still come from its fallbacks. It needs no label or texture, which
// keeps the layout tests apart from drawing.
TextLayout LayOutIn(const std::string& text, const char* font, int pixelSize = 32, int wrap = 0) {
    std::vector<const FontAsset*> chain;
    engine::Assets::DataAs<FontAsset>(std::string("Fonts/") + font).AppendFallbackChain(chain);
    return LayOut({engine::text::TextSpan{text, chain}}, pixelSize, wrap);
}

// The letters are stored in reading order, so alef is last in the string but leftmost on screen.
const char* const kMarhaba = "\u0645\u0631\u062D\u0628\u0627";  // "hello": meem, reh, hah, beh, alef

// Five letters of one script must come out as a single run: shaping can join only letters that are
// handed over together.
TEST_F(TextLabelTest, ArabicJoinsIntoOneNarrowerRightToLeftRun) {
    const TextLayout joined = LayOutIn(kMarhaba, "NotoSansArabic");
    ASSERT_EQ(joined.runs.size(), 1u);
    EXPECT_TRUE(joined.runs[0].rightToLeft);
    EXPECT_EQ(joined.runs[0].script, Script::Arabic);
    EXPECT_EQ(joined.runs[0].font->name(), "NotoSansArabic");
    EXPECT_TRUE(joined.lines[0].rightToLeft);

    // The same letters one by one take their isolated, wider forms.
    int apart = 0;
    // Decoding first matters because each of these letters takes two bytes in UTF-8; a loop over
    // bytes would lay out broken characters.
    for (char32_t letter : engine::text::DecodeUtf8(kMarhaba))
        apart += LayOutIn(engine::text::EncodeUtf8(std::u32string(1, letter)), "NotoSansArabic").width;
    // Asks for a clear gain rather than a rounding difference: if the separate letters add up to
    // 100 pixels, the joined word must stay below 90.
    EXPECT_LT(joined.width, apart * 9 / 10);
}

// Alef is the tallest letter: where its top lies shows the order on screen.
struct AlefCase {
    const char* text;
    // True where alef is the first letter of the text, since the first letter of a right-to-left
    // text stands rightmost.
    bool alefOnTheRight;
};
// Adds the parameter to the label fixture, so one body can use both MakeLabel and GetParam.
class ArabicOrderTest : public TextLabelTest, public ::testing::WithParamInterface<AlefCase> {};

// Finds alef in the drawn pixels instead of trusting the layout's own positions. The topmost inked
// row belongs to alef, and the mean column of that row tells on which side of the ink it stands.
TEST_P(ArabicOrderTest, FirstLetterIsDrawnRightmost) {
    TextLabel* label = MakeLabel(GetParam().text, 400, 120, "NotoSansArabic", 64);
    const engine::Texture2D* texture = label->Rebuild();
    ASSERT_NE(texture, nullptr);
    const Ink ink = InkOf(*texture);
    ASSERT_TRUE(ink.any());
    int sum = 0, count = 0;
    for (int x = 0; x < texture->width(); ++x)
        if (texture->GetPixel(x, ink.top).a > 64) sum += x, ++count;
    // The mean of the columns counted above: columns 30, 31 and 32 give 93 / 3 = 31. The threshold
    // of 64 leaves out faint edge pixels.
    const int alefX = sum / count;
    // Taken from the ink's own extent, not the texture's width, so the label's alignment has no
    // influence on the result.
    const int middle = (ink.left + ink.right) / 2;
    if (GetParam().alefOnTheRight)
        EXPECT_GT(alefX, middle);
    else
        EXPECT_LT(alefX, middle);
}

// The first two cases hold the same letters in opposite order and expect opposite sides, so a
// layout that ignored the order, or drew from left to right, would fail.
INSTANTIATE_TEST_SUITE_P(Texts, ArabicOrderTest,
                         ::testing::Values(AlefCase{"\u0627\u0628", true},   // alef, beh
                                           AlefCase{"\u0628\u0627", false},  // beh, alef
                                           AlefCase{kMarhaba, false}));      // ends in alef

// Runs are listed as they stand on screen, from left to right, not as they come in the text. Both
// texts give two runs, so the space between the words joins one of its neighbours instead of
// making a third run.
TEST_F(TextLabelTest, BidirectionalOrderPlacesRunsByParagraphDirection) {
    // Left-to-right paragraph: the Latin word comes first on screen.
    TextLayout ltr = LayOutIn(std::string("abc ") + kMarhaba, "Default");
    ASSERT_EQ(ltr.runs.size(), 2u);
    EXPECT_FALSE(ltr.lines[0].rightToLeft);
    EXPECT_EQ(ltr.runs[0].script, Script::Latin);
    EXPECT_EQ(ltr.runs[0].x, 0);
    EXPECT_EQ(ltr.runs[1].script, Script::Arabic);
    EXPECT_TRUE(ltr.runs[1].rightToLeft);
    EXPECT_EQ(ltr.runs[1].font->name(), "NotoSansArabic");

    // Right-to-left paragraph (it starts with Arabic): the Latin word that
    // follows the Arabic one in the text stands to its left.
    TextLayout rtl = LayOutIn(std::string(kMarhaba) + " abc", "Default");
    ASSERT_EQ(rtl.runs.size(), 2u);
    EXPECT_TRUE(rtl.lines[0].rightToLeft);
    // Latin is second in this text but first in the list, at x 0. It keeps its own left-to-right
    // direction inside the right-to-left line.
    EXPECT_EQ(rtl.runs[0].script, Script::Latin);
    EXPECT_FALSE(rtl.runs[0].rightToLeft);
    EXPECT_EQ(rtl.runs[0].x, 0);
    EXPECT_EQ(rtl.runs[1].script, Script::Arabic);
    EXPECT_GT(rtl.runs[1].x, 0);
}

// One label with one font must still split its text where the script changes, and look for a face
// for each part.
TEST_F(TextLabelTest, MixedLatinAndHangulPickAFontPerRun) {
    TextLabel* label = MakeLabel("Hello \uC548\uB155\uD558\uC138\uC694");
    ASSERT_NE(label->Rebuild(), nullptr);
    const auto& runs = label->textLayout().runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].script, Script::Latin);
    EXPECT_EQ(runs[0].font->name(), "DejaVuSans");
    EXPECT_EQ(runs[1].script, Script::Hangul);
    // DejaVu has no Hangul: the fallbacks supply a face that has.
    EXPECT_NE(runs[1].font->name(), "DejaVuSans");
    // 0xC548 is the first syllable of the label's text. The second check shows that the Latin
    // run's face could not have drawn it.
    EXPECT_TRUE(runs[1].face->HasGlyph(0xC548));
    EXPECT_FALSE(runs[0].face->HasGlyph(0xC548));
}

// The four assets must open different faces of the collection. The face index proves the choice,
// and the drawn pixels prove that the index reaches the rasteriser.
TEST_F(TextLabelTest, CjkFontAssetsDrawWithTheirOwnFaceOfTheCollection) {
    struct Case {
        const char* font;
        // The index, counted from 0, that the opened face must report.
        int face;
    };
    const Case cases[] = {{"NotoSansCJKJP", 0}, {"NotoSansCJKKR", 1}, {"NotoSansCJKSC", 2}, {"NotoSansCJKTC", 3}};
    // A set drops equal entries, so four entries at the end mean that no two of the drawings are
    // the same.
    std::set<std::vector<std::uint8_t>> drawings;  // alpha of each drawing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        // "next" and "mistake": their strokes differ in each of the four regions.
        TextLabel* label = MakeLabel("\u6B21\u8AA4", 200, 100, c.font, 64);
        const engine::Texture2D* texture = label->Rebuild();
        ASSERT_NE(texture, nullptr);
        // A single run in the named font means that neither ideograph fell through to a fallback.
        ASSERT_EQ(label->textLayout().runs.size(), 1u);
        EXPECT_EQ(label->textLayout().runs[0].font->name(), c.font);
        EXPECT_EQ(label->textLayout().runs[0].face->faceIndex(), c.face);
        std::vector<std::uint8_t> alpha;
        for (const engine::Color32& p : texture->GetPixels32()) alpha.push_back(p.a);
        drawings.insert(alpha);
    }
    EXPECT_EQ(drawings.size(), 4u);
}

// The fallbacks made for the text language move ahead of those made for
// another; fallbacks made for no language, and the chain's first font, stay.
TEST_F(TextLabelTest, FallbacksMadeForTheTextLanguageComeFirst) {
    using engine::SystemLanguage;
    // The made assets share one real font file, so they differ in name and language alone, and the
    // order can depend on nothing else.
    const std::string file = Font("DejaVuSans").file();
    // Owns the assets for the whole test. The raw pointers that make returns stay valid while the
    // vector grows, because it moves the unique_ptrs and not the assets.
    std::vector<std::unique_ptr<FontAsset>> owned;
    auto make = [&](const char* name, SystemLanguage language) {
        owned.push_back(std::make_unique<FontAsset>());
        owned.back()->set_name(name);
        owned.back()->set_file(file);
        owned.back()->language = language;
        return owned.back().get();
    };
    // The root is Japanese on purpose: it must stay first even when the text language is Korean or
    // Chinese.
    FontAsset* root = make("root", SystemLanguage::Japanese);
    FontAsset* plain = make("plain", SystemLanguage::Unknown);
    FontAsset* ja = make("ja", SystemLanguage::Japanese);
    FontAsset* ko = make("ko", SystemLanguage::Korean);
    FontAsset* sc = make("sc", SystemLanguage::ChineseSimplified);
    root->fallbacks = {engine::Ref<FontAsset>(ja), engine::Ref<FontAsset>(plain), engine::Ref<FontAsset>(ko),
                       engine::Ref<FontAsset>(sc)};
    struct Case {
        SystemLanguage language;
        const char* chain;
    };
    // Fallbacks with a language share out the places they already hold, and plain keeps its own.
    // For Korean, the list ja, plain, ko, sc has places 1, 3 and 4 to fill: ko takes the first,
    // then ja and sc follow in their old order, giving ko plain ja sc. A language without a
    // fallback of its own changes nothing.
    const Case cases[] = {{SystemLanguage::Unknown, "root ja plain ko sc"},
                          {SystemLanguage::English, "root ja plain ko sc"},
                          {SystemLanguage::Korean, "root ko plain ja sc"},
                          {SystemLanguage::ChineseSimplified, "root sc plain ja ko"},
                          {SystemLanguage::Japanese, "root ja plain ko sc"}};
    for (const Case& c : cases) {
        // Must come before AppendFallbackChain, which applies the language at the time of the
        // call; the same root gives another order on each change.
        FontAsset::set_textLanguage(c.language);
        std::vector<const FontAsset*> chain;
        root->AppendFallbackChain(chain);
        std::string names;
        for (const FontAsset* font : chain) names += (names.empty() ? "" : " ") + font->name();
        EXPECT_EQ(names, c.chain) << static_cast<int>(c.language);
    }
}

// A closing tag returns to the font that was in force before its opening tag, so "ef" goes back to
// the Korean font and "gh" to the label's own. Double and single quotes are mixed to show that
// both are accepted.
TEST_F(TextLabelTest, FontTagSwitchesFontsForTheEnclosedTextAndNests) {
    TextLabel* label = MakeLabel(
        "ab<font=\"NotoSansCJKKR\">cd<font='NotoSansArabic'>\u0645\u0631</font>ef</font>gh", 800, 200);
    ASSERT_NE(label->Rebuild(), nullptr);
    std::vector<std::string> fonts;
    for (const auto& run : label->textLayout().runs) fonts.push_back(run.font->name() + ":" + run.text);
    EXPECT_EQ(fonts, (std::vector<std::string>{"DejaVuSans:ab", "NotoSansCJKKR:cd", "NotoSansArabic:\u0645\u0631",
                                               "NotoSansCJKKR:ef", "DejaVuSans:gh"}));
    // Tags that name known fonts log nothing.
    EXPECT_EQ(log.lines.size(), 0u);
}

// The warning is remembered by name across labels and rebuilds: NoSuchFont is met in three
// rebuilds of two labels but logged once.
TEST_F(TextLabelTest, UnknownFontTagFallsBackToTheLabelsFontWithOneWarningPerName) {
    TextLabel* first = MakeLabel("<font=\"NoSuchFont\">abc</font>");
    TextLabel* second = MakeLabel("x<font=\"NoSuchFont\">abc</font><font=\"AlsoMissing\">d</font>");
    first->Rebuild();
    second->Rebuild();
    // A new text makes the label parse its markup again, which must not repeat the warning.
    first->set_text("<font=\"NoSuchFont\">abcd</font>");
    first->Rebuild();
    for (const auto& run : first->textLayout().runs) EXPECT_EQ(run.font->name(), "DejaVuSans");
    for (const auto& run : second->textLayout().runs) EXPECT_EQ(run.font->name(), "DejaVuSans");
    EXPECT_EQ(log.Count("[TextLabel] Unknown font \"NoSuchFont\", the label's font is used."), 1);
    EXPECT_EQ(log.Count("[TextLabel] Unknown font \"AlsoMissing\", the label's font is used."), 1);
    // The total rules out further lines with other wording.
    EXPECT_EQ(log.lines.size(), 2u);

    // An empty name (a language without a font) is the label's font, silently.
    TextLabel* empty = MakeLabel("<font=\"\">abc</font>");
    empty->Rebuild();
    EXPECT_EQ(empty->textLayout().runs.at(0).font->name(), "DejaVuSans");
    // Still the two lines from before, so the empty name added none.
    EXPECT_EQ(log.lines.size(), 2u);
}

// Covers the three outcomes of the size search: a size between the limits, the maximum when there
// is room to spare, and the minimum when nothing fits.
TEST_F(TextLabelTest, AutoSizingShrinksLongTextToFitAndNeverGrowsAboveMax) {
    const std::string longText = "The quick brown fox jumps over the lazy dog, again and again and again.";
    TextLabel* label = MakeLabel(longText, 300, 80);
    label->fontSize = 60;
    label->enableAutoSizing = true;
    label->fontSizeMin = 8;
    label->fontSizeMax = 60;
    label->Rebuild();
    EXPECT_LT(label->renderedFontSize(), 60.0f);
    EXPECT_GE(label->renderedFontSize(), 8.0f);
    EXPECT_TRUE(label->textLayout().FitsIn(300, 80));
    // One size up no longer fits: it chose the largest.
    label->fontSizeMin = label->renderedFontSize() + 1;
    // With both limits equal there is one size left to choose. The rendered size changes only on
    // Rebuild, so both lines read the same value: a chosen 24 makes both limits 25.
    label->fontSizeMax = label->renderedFontSize() + 1;
    label->Rebuild();
    EXPECT_FALSE(label->textLayout().FitsIn(300, 80));

    // A short text in a large box stays at the maximum, whatever fontSize says.
    TextLabel* small = MakeLabel("Hi", 1000, 1000);
    // Far above the maximum, to show that fontSize does not take part once auto-sizing is on.
    small->fontSize = 200;
    small->enableAutoSizing = true;
    small->fontSizeMin = 10;
    small->fontSizeMax = 40;
    small->Rebuild();
    EXPECT_EQ(small->renderedFontSize(), 40.0f);

    // Nothing fits: the minimum.
    TextLabel* tiny = MakeLabel(longText, 20, 10);
    tiny->enableAutoSizing = true;
    tiny->fontSizeMin = 12;
    tiny->fontSizeMax = 30;
    tiny->Rebuild();
    // The minimum wins over the box: the text is drawn at 12 even though it overflows.
    EXPECT_EQ(tiny->renderedFontSize(), 12.0f);
}

// Rendering text is the costly step, so a label repeats it only after a change to something its
// pixels depend on. The render count, the texture pointer and the upload count together show that
// nothing was redone in between.
TEST_F(TextLabelTest, AnUnchangedLabelKeepsItsTexture) {
    TextLabel* label = MakeLabel("Steady");
    label->Draw(1.0f);
    const engine::Texture2D* texture = label->texture();
    ASSERT_NE(texture, nullptr);
    const int uploads = texture->uploadCount();
    for (int i = 0; i < 5; ++i) label->Draw(1.0f);
    // A squash of the element scales the quad, not the text's texture.
    label->transform().set_localScale(engine::Vector3(1.3f, 0.7f, 1));
    label->Draw(1.0f);
    EXPECT_EQ(label->texture(), texture);
    EXPECT_EQ(texture->uploadCount(), uploads);
    EXPECT_EQ(label->renderCount(), 1);
    // One quad per draw: 1 at first, 5 in the loop and 1 after the squash. Drawing goes on while
    // rendering does not.
    EXPECT_EQ(engine::Overlay::queued().size(), 7u);

    // Text, font size and rectangle size are changed one at a time, with a draw after each, so
    // each must raise the render count by exactly one.
    label->set_text("Changed");
    label->Draw(1.0f);
    EXPECT_EQ(label->renderCount(), 2);
    label->fontSize = 20;
    label->Draw(1.0f);
    EXPECT_EQ(label->renderCount(), 3);
    label->GetComponent<engine::RectTransform>()->set_sizeDelta(engine::Vector2(300, 100));
    label->Draw(1.0f);
    EXPECT_EQ(label->renderCount(), 4);
    // The texture takes the size of the rectangle, so the resize shows in its width.
    EXPECT_EQ(label->texture()->width(), 300);
}

// The label's colour travels with the quad and not in the texture.
TEST_F(TextLabelTest, DrawQueuesOneTintedQuadOverTheScreenRectangle) {
    TextLabel* label = MakeLabel("Tint", 200, 100);
    label->color = engine::Color(1, 0, 0, 0.8f);
    label->transform().set_localScale(engine::Vector3(2, 2, 1));
    label->Draw(0.5f);
    ASSERT_EQ(engine::Overlay::queued().size(), 1u);
    const engine::OverlayQuad& quad = engine::Overlay::queued()[0];
    EXPECT_EQ(quad.rect, label->rectTransform()->screenRect());
    EXPECT_EQ(quad.texture, label->texture());
    EXPECT_FLOAT_EQ(quad.color.r, 1.0f);
    EXPECT_FLOAT_EQ(quad.color.g, 0.0f);
    // The opacity given to Draw multiplies the colour's own alpha: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(quad.color.a, 0.4f);
    // The glyphs are white; only their alpha carries the coverage.
    bool inked = false;
    for (const engine::Color32& p : label->texture()->GetPixels32()) {
        EXPECT_EQ(p.r, 255);
        inked = inked || p.a == 255;
    }
    // At least one pixel is fully covered; without this, an empty texture would pass the loop
    // above.
    EXPECT_TRUE(inked);

    // Nothing to draw: no quad.
    engine::Overlay::Clear();
    label->set_text("");
    label->Draw(1.0f);
    EXPECT_TRUE(engine::Overlay::queued().empty());
}

// The canvas scale goes into the rendering itself, so enlarged text stays sharp: size 40 at scale
// 2 is laid out at 80 pixels, and the 200 by 60 box gets a 400 by 120 texture.
TEST_F(TextLabelTest, TextRendersAtFontSizeTimesTheCanvasScaleAndDrawsWithItsCanvas) {
    engine::GameObject* root = engine::World::Get().CreateGameObject("Canvas");
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>()->scaleFactor = 2.0f;
    TextLabel* label = MakeLabel("Scaled", 200, 60, "DejaVuSans", 40);
    label->transform().SetParent(&root->transform(), false);

    // Nothing here calls Draw on the label: Produce must reach it through its canvas, and a single
    // quad shows that it is not queued twice.
    engine::Overlay::Produce();
    ASSERT_EQ(engine::Overlay::queued().size(), 1u);
    EXPECT_EQ(engine::Overlay::queued()[0].texture, label->texture());
    EXPECT_EQ(label->textLayout().pixelSize, 80);
    // Reported in the label's own units, before the canvas scale.
    EXPECT_EQ(label->renderedFontSize(), 40.0f);
    EXPECT_EQ(label->texture()->width(), 400);
    EXPECT_EQ(label->texture()->height(), 120);
    EXPECT_EQ(engine::Overlay::queued()[0].rect.width, 400.0f);
}

TEST_F(TextLabelTest, LinesWrapInsideTheWidthAndAlign) {
    TextLabel* label = MakeLabel("one two three four five six", 150, 400);
    label->Rebuild();
    const TextLayout& layout = label->textLayout();
    EXPECT_GT(layout.lines.size(), 2u);
    // The lines broke between words; no word had to be split to fit.
    EXPECT_FALSE(layout.brokeWords);
    for (const auto& line : layout.lines) EXPECT_LE(line.width, 150);

    struct Case {
        engine::TextAlignment alignment;
        // The signs follow the axes of the texture, where x grows to the right and y grows
        // upwards.
        int expectLeft;   // -1 / 0 / 1: at the left edge, centred, at the right edge
        int expectTop;    // 1 / 0 / -1: at the top, middle, bottom
    };
    const Case cases[] = {{engine::TextAlignment::TopLeft, -1, 1}, {engine::TextAlignment::Center, 0, 0},
                          {engine::TextAlignment::BottomRight, 1, -1}, {engine::TextAlignment::Top, 0, 1},
                          {engine::TextAlignment::Left, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::TextAlignmentName(c.alignment));
        TextLabel* box = MakeLabel("Wide", 300, 300);
        box->alignment = c.alignment;
        const Ink ink = InkOf(*box->Rebuild());
        ASSERT_TRUE(ink.any());
        // Counts the empty pixels on each side of the ink. The last column and row of a 300 pixel
        // texture have index 299, so ink that ends at column 295 leaves 4 free on the right.
        const int slackLeft = ink.left, slackRight = 299 - ink.right;
        const int slackBottom = ink.bottom, slackTop = 299 - ink.top;
        if (c.expectLeft < 0) {
            EXPECT_LT(slackLeft, 10);
        } else if (c.expectLeft > 0) {
            EXPECT_LT(slackRight, 10);
        } else {
            EXPECT_NEAR(slackLeft, slackRight, 6);
        }
        // Vertical limits are looser than horizontal ones because a line's height includes room
        // that the ink does not fill: "Wide" has no letter that reaches below the baseline.
        if (c.expectTop > 0) {
            EXPECT_LT(slackTop, 20);
        } else if (c.expectTop < 0) {
            EXPECT_LT(slackBottom, 20);
        } else {
            EXPECT_NEAR(slackTop, slackBottom, 12);
        }
    }
}

// Two line feeds in a row make three lines, the middle one empty.
TEST_F(TextLabelTest, LineFeedsStartNewLines) {
    TextLabel* label = MakeLabel("a\n\nb", 300, 300);
    label->Rebuild();
    ASSERT_EQ(label->textLayout().lines.size(), 3u);
    EXPECT_GT(label->textLayout().lines[1].advance, 0);  // the empty line keeps its height
}

TEST_F(TextLabelTest, AMissingFontFileFailsTheAssetLoadNamingTheFile) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    const auto root = std::filesystem::temp_directory_path() / ("parcel-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Data/Fonts");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the load reads it.
    std::ofstream(root / "Data/Fonts/Broken.json")
        << R"({"type": "FontAsset", "fields": {"file": "/no/such/dir/Missing.ttf"}})";
    // The root is shared by the whole process; later tests need the old one back to find their
    // assets.
    const std::string previous = engine::Assets::Root();
    engine::Assets::SetRoot(root.string());
    try {
        engine::Assets::Data("Fonts/Broken");
        // Records the failure without leaving the test, so the root is still restored and the
        // directory removed.
        ADD_FAILURE() << "the load succeeded";
    } catch (const engine::reflect::ReadError& e) {
        const std::string message = e.what();
        // The message must name both the font file that is absent and the asset that refers to it,
        // so a reader can find the wrong entry.
        EXPECT_NE(message.find("/no/such/dir/Missing.ttf"), std::string::npos) << message;
        EXPECT_NE(message.find("Broken.json"), std::string::npos) << message;
    }
    engine::Assets::SetRoot(previous);
    std::filesystem::remove_all(root);
}

// Each span carries the names of the font tags open around it, outermost first, so the last name
// is the innermost. Tags that enclose no text leave no empty spans.
TEST(RichTextTest, ParsesFontTags) {
    struct Case {
        const char* text;
        // The expected spans in text order, each as its text and its open font names.
        std::vector<std::pair<std::string, std::vector<std::string>>> spans;
    };
    const Case cases[] = {
        {"plain", {{"plain", {}}}},
        {"a<font=\"X\">b</font>c", {{"a", {}}, {"b", {"X"}}, {"c", {}}}},
        {"<font='X'>b</font>", {{"b", {"X"}}}},
        {"<font=X>b</font>", {{"b", {"X"}}}},
        {"<FONT=\"X\">b</Font>", {{"b", {"X"}}}},
        {"<font=\"X\">a<font=\"Y\">b</font></font>", {{"a", {"X"}}, {"b", {"X", "Y"}}}},
        {"<font=\"\">a</font>", {{"a", {""}}}},
        {"a</font>b", {{"ab", {}}}},                             // a stray closing tag is dropped
        {"<b>x</b> 1 < 2", {{"<b>x</b> 1 < 2", {}}}},             // other markup is text
        {"<font=\"X\"b", {{"<font=\"X\"b", {}}}},                 // not a tag
        {"<font=\"X\">unclosed", {{"unclosed", {"X"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::pair<std::string, std::vector<std::string>>> got;
        // Copies the spans into plain pairs, which can be compared and printed as a whole.
        for (const auto& span : engine::text::ParseMarkup(c.text)) got.emplace_back(span.text, span.fonts);
        EXPECT_EQ(got, c.spans);
    }
}

// Upper-casing maps one character to one character, so the sharp s stays as it is instead of
// growing into two letters.
TEST(TextCaseTest, UpperCasesEveryCasedScript) {
    EXPECT_EQ(engine::text::ToUpper("stra\u00DFe \u00E9mile \u044F\u0431\u043B\u043E\u043A\u043E \u03B1\u03B2 abc"),
              "STRA\u00DFE \u00C9MILE \u042F\u0411\u041B\u041E\u041A\u041E \u0391\u0392 ABC");
    // Hangul, Arabic and digits have no case and pass through unchanged.
    EXPECT_EQ(engine::text::ToUpper("\uD55C\uAE00 \u0645\u0631 123"), "\uD55C\uAE00 \u0645\u0631 123");
}

// Broken input never stops the decoder: it puts U+FFFD in place of the bad bytes and goes on.
TEST(UnicodeTest, DecodesUtf8AndReplacesBrokenBytes) {
    EXPECT_EQ(engine::text::DecodeUtf8("a\u00E9\u4E2D\U0001F600"), (std::u32string{U'a', 0xE9, 0x4E2D, 0x1F600}));
    // A lead byte with nothing after it gives one replacement character.
    EXPECT_EQ(engine::text::DecodeUtf8("a\xC3"), (std::u32string{U'a', 0xFFFD}));
    EXPECT_EQ(engine::text::DecodeUtf8("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));  // overlong '/'
    // The round trip covers sequences of one, two and four bytes.
    EXPECT_EQ(engine::text::EncodeUtf8(engine::text::DecodeUtf8("x\u0645\U0001F600")), "x\u0645\U0001F600");
}

}  // namespace
