/*
 * Checks how game text and fonts follow the current language, from the lookup in a text set or
 * font table to what a label shows and which font face draws it. Most tests create a controller,
 * attach text or font components to labels, and then change the language on the controller. That
 * change raises an event to which the components subscribe in their creation step, so the labels
 * refresh without waiting for a frame. With no controller the language is English.
 */
#include <gtest/gtest.h>

#include "../../support/PlayerStore.h"

#include "../../support/LogCapture.h"

#include <memory>

#include "Data/PlayerData.h"
#include "Framework/Components/Game/GameControllerBase.h"
#include "Framework/GameText/GameFontComponent.h"
#include "Framework/GameText/GameFontData.h"
#include "Framework/GameText/GameTextComponent.h"
#include "Framework/GameText/GameTextSet.h"
#include "Framework/GameText/GameTextUtils.h"
#include "Framework/Managers/PlayerData/PlayerDataManager.h"
#include "TextSupport.h"
#include "Utils/DelayedCaller.h"

using Framework::Components::Game::GameControllerBase;
using Framework::GameText::GameFontComponent;
using Framework::GameText::GameFontData;
using Framework::GameText::GameLanguage;
using Framework::GameText::GameLanguageName;
using Framework::GameText::GameTextComponent;
using Framework::GameText::GameTextSet;
using Framework::GameText::GameTextUtils;
using Framework::GameText::MissingComponentException;

namespace {

class GameTextTest : public TextFixture {
protected:
    void ResetEngine() override {
        TextFixture::ResetEngine();
        // Fixes the language after the base reset, so results do not depend on the locale of the
        // machine.
        engine::Application::SetSystemLanguageOverrideForTesting(engine::SystemLanguage::English);
    }

    GameControllerBase* CreateController() {
        // The player store is set up before the controller exists and runs its start.
        CreatePlayerStore();
        engine::GameObject* go = engine::World::Get().CreateGameObject("GameController");
        auto* controller = go->AddComponent<GameControllerBase>();
        // Without this frame the start would come later and put the system language over one that
        // a test had already chosen.
        Frames(1);  // its start applies the system language
        return controller;
    }

    // Returns a plain pointer that stays valid for the rest of the test: the fixture owns each set
    // through a unique_ptr, so the object does not move when the vector grows.
    GameTextSet* MakeSet(std::string english, std::string korean = "") {
        auto set = std::make_unique<GameTextSet>();
        set->English = std::move(english);
        set->Korean = std::move(korean);
        sets_.push_back(std::move(set));
        return sets_.back().get();
    }

    // A label with a text component, configured before its creation step.
    template <class C, class Configure>
    static C* AddBeside(engine::TextLabel* label, Configure configure) {
        engine::GameObject& go = label->gameObject();
        // An inactive object holds back the creation step of a new component. Activating it again
        // after the configure call runs that step with the fields already filled in.
        go.SetActive(false);
        C* component = go.AddComponent<C>();
        configure(*component);
        go.SetActive(true);
        return component;
    }

    static GameFontData& LanguageFonts() {
        return engine::Assets::DataAs<GameFontData>("Fonts/LanguageFonts");
    }

    std::vector<std::unique_ptr<GameTextSet>> sets_;
};

TEST_F(GameTextTest, SetTextTranslatesFormatsUpperCasesAndTagsTheFont) {
    GameControllerBase* controller = CreateController();
    // Holds an English font only, so the French case finds none and gets a tag with an empty name.
    GameFontData englishOnly;
    englishOnly.English = &Font("DejaVuSans");
    struct Case {
        const char* what;
        std::string english, korean;
        GameLanguage language;
        std::string formatString;
        bool upperCase;
        GameFontData* fonts;
        std::string expected;
    };
    // The text is chosen first, then put in place of each mark, then upper-cased, and the font tag
    // goes around the result last. So "go" in the Level format becomes "Level: go!", then "LEVEL:
    // GO!", and the tag keeps its own spelling. A format without a mark drops the text altogether.
    const Case cases[] = {
        {"translation", "Play", "\uD50C\uB808\uC774", GameLanguage::Korean, "", false, nullptr, "\uD50C\uB808\uC774"},
        {"empty Korean shows English", "Play", "", GameLanguage::Korean, "", false, nullptr, "Play"},
        {"outside the enumeration: English", "Play", "x", static_cast<GameLanguage>(42), "", false, nullptr, "Play"},
        {"mark twice", "Go", "", GameLanguage::English, "<text> and <text>", false, nullptr, "Go and Go"},
        {"no mark", "Go", "", GameLanguage::English, "Fixed", false, nullptr, "Fixed"},
        {"upper case covers the format", "go", "", GameLanguage::English, "Level: <text>!", true, nullptr,
         "LEVEL: GO!"},
        {"upper case spares the font tag", "go", "", GameLanguage::English, "Level: <text>!", true,
         &LanguageFonts(), "<font=\"DejaVuSans\">LEVEL: GO!</font>"},
        {"Korean font", "Play", "\uD50C\uB808\uC774", GameLanguage::Korean, "", false, &LanguageFonts(),
         "<font=\"NotoSansCJKKR\">\uD50C\uB808\uC774</font>"},
        {"no font for the language: empty name", "Play", "", GameLanguage::French, "", false, &englishOnly,
         "<font=\"\">Play</font>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from English, whatever language the one before it left behind.
        controller->set_language(GameLanguage::English);
        engine::TextLabel* label = MakeLabel("authored");
        GameTextSet* set = MakeSet(c.english, c.korean);
        AddBeside<GameTextComponent>(label, [&](GameTextComponent& t) {
            t.gameTextSet = set;
            t.gameFontData = c.fonts;
            t.formatString = c.formatString;
            t.upperCase = c.upperCase;
        });
        // No frame runs here, so the text has to come from this refresh. The English cases rely on
        // it happening even though the language is already English.
        controller->set_language(c.language);
        EXPECT_EQ(label->text(), c.expected);
    }
}

TEST_F(GameTextTest, TextComponentShowsTheTextBeforeTheFirstFrameAndLetsItShrink) {
    engine::TextLabel* label = MakeLabel("authored", 600, 200, "DejaVuSans", 50);
    GameTextSet* set = MakeSet("Hello");
    AddBeside<GameTextComponent>(label, [&](GameTextComponent& t) { t.gameTextSet = set; });
    EXPECT_TRUE(label->enableAutoSizing);
    // The authored size of 50 becomes the upper limit, so long text can shrink but short text does
    // not grow beyond it.
    EXPECT_EQ(label->fontSizeMax, 50.0f);
    // The creation step sets up the sizing only; the text itself is replaced in the first frame.
    EXPECT_EQ(label->text(), "authored");
    Frames(1);
    EXPECT_EQ(label->text(), "Hello");  // no controller: English
}

TEST_F(GameTextTest, ChangingTheLanguageRefreshesEveryLiveComponentInSubscriptionOrder) {
    GameControllerBase* controller = CreateController();
    GameTextSet* set = MakeSet("Hello", "\uC548\uB155");
    engine::TextLabel* first = MakeLabel("");
    engine::TextLabel* second = MakeLabel("");
    engine::TextLabel* third = MakeLabel("");
    AddBeside<GameTextComponent>(first, [&](GameTextComponent& t) { t.gameTextSet = set; });
    std::vector<std::string> seen;
    // Subscribed between the first component and the other two, so it sees the labels halfway
    // through a refresh. The controller's start came before it, so the switch to Korean is the
    // only change it hears.
    GameControllerBase::Events::OnLanguageChanged += [&] {
        seen.push_back(first->text() + "|" + second->font()->name() + "|" + third->text());
    };
    AddBeside<GameFontComponent>(second, [&](GameFontComponent& f) { f.gameFontData = &LanguageFonts(); });
    AddBeside<GameTextComponent>(third, [&](GameTextComponent& t) { t.gameTextSet = set; });
    Frames(1);

    controller->set_language(GameLanguage::Korean);
    // When the probe ran, the component before it had refreshed and the ones after it had not.
    ASSERT_EQ(seen.size(), 1u);
    // The first label is already Korean, while the second still has its English font and the third
    // its English text.
    EXPECT_EQ(seen[0], "\uC548\uB155|DejaVuSans|Hello");
    EXPECT_EQ(third->text(), "\uC548\uB155");
    EXPECT_EQ(second->font()->name(), "NotoSansCJKKR");
}

TEST_F(GameTextTest, FontComponentPicksEachLanguagesFaceOfTheCjkCollection) {
    GameControllerBase* controller = CreateController();
    // This character has regional forms, so the face that draws it matters. The label starts
    // without a named font.
    engine::TextLabel* label = MakeLabel("\u6B21", 200, 100, nullptr);
    AddBeside<GameFontComponent>(label, [&](GameFontComponent& f) { f.gameFontData = &LanguageFonts(); });
    Frames(1);
    struct Case {
        GameLanguage language;
        const char* font;
        int face;
    };
    // The four CJK names are faces 0 to 3 of one collection, so the name alone does not show that
    // the right face was loaded. Arabic is a font of its own, with face 0.
    const Case cases[] = {{GameLanguage::Japanese, "NotoSansCJKJP", 0},
                          {GameLanguage::Korean, "NotoSansCJKKR", 1},
                          {GameLanguage::ChineseSimplified, "NotoSansCJKSC", 2},
                          {GameLanguage::ChineseTraditional, "NotoSansCJKTC", 3},
                          {GameLanguage::Arabic, "NotoSansArabic", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        controller->set_language(c.language);
        ASSERT_TRUE(label->font());
        EXPECT_EQ(label->font()->name(), c.font);
        // Lays the text out again, so that the runs checked below belong to the new font.
        label->Rebuild();
        ASSERT_FALSE(label->textLayout().runs.empty());
        if (c.language != GameLanguage::Arabic) {  // Arabic's font has no ideographs: a fallback draws them
            EXPECT_EQ(label->textLayout().runs[0].font->name(), c.font);
            EXPECT_EQ(label->textLayout().runs[0].face->faceIndex(), c.face);
        }
    }

    // A language without a font leaves the label with none of its own (no English fallback).
    GameFontData englishOnly;
    // The language is still Arabic from the last case, so a table with only an English font has
    // nothing to offer.
    englishOnly.English = &Font("DejaVuSans");
    EXPECT_EQ(englishOnly.GetFont(), nullptr);
    EXPECT_EQ(englishOnly.GetFontName(), "");
    AddBeside<GameFontComponent>(MakeLabel("x"), [&](GameFontComponent& f) { f.gameFontData = &englishOnly; });
    // Takes the newest font component, relying on the search to list it last.
    auto* bare = engine::World::Get().FindObjectsOfType<GameFontComponent>().back();
    Frames(1);
    EXPECT_FALSE(bare->GetComponent<engine::TextLabel>()->font());
}

// The game's labels draw in its bold font, which has no ideographs: the
// language's own face of the CJK collection draws them, in the forms its
// readers know, and a label drawn before the switch is drawn again.
TEST_F(GameTextTest, HanInALabelOfNoLanguageIsDrawnByTheLanguagesFace) {
    GameControllerBase* controller = CreateController();
    // The Latin letters and the space stay with Bold and the ideograph needs another font, so the
    // layout falls into two runs.
    engine::TextLabel* label = MakeLabel("Go \u6B21", 300, 100, "Bold");
    Frames(1);
    struct Case {
        GameLanguage language;
        const char* font;
    };
    const Case cases[] = {{GameLanguage::ChineseTraditional, "NotoSansCJKTC"},
                          {GameLanguage::Korean, "NotoSansCJKKR"},
                          {GameLanguage::ChineseSimplified, "NotoSansCJKSC"},
                          {GameLanguage::Japanese, "NotoSansCJKJP"},
                          {GameLanguage::German, "NotoSansCJKJP"}};  // no face of its own: the first
    for (const Case& c : cases) {
        controller->set_language(c.language);
        label->Rebuild();
        const auto& runs = label->textLayout().runs;
        // Fatal, because the next lines index both runs.
        ASSERT_EQ(runs.size(), 2u) << GameLanguageName(c.language);
        EXPECT_EQ(runs[0].font->name(), "Bold");
        EXPECT_EQ(runs[1].font->name(), c.font) << GameLanguageName(c.language);
    }
}

TEST_F(GameTextTest, ComponentsWithoutALabelRaiseTheMissingComponentErrorAndStaySubscribed) {
    GameControllerBase* controller = CreateController();
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "GameTextComponent" : "GameFontComponent");
        engine::GameObject* go = engine::World::Get().CreateGameObject("NoLabel");
        // Taken anew in each round, because the component from the round before is still
        // subscribed.
        const std::size_t before = GameControllerBase::Events::OnLanguageChanged.size();
        // The error ends the creation step; the world reports it and carries on.
        LogCapture log;
        if (kind == 0)
            go->AddComponent<GameTextComponent>();
        else
            go->AddComponent<GameFontComponent>();
        ASSERT_EQ(log.Errors(), 1);
        EXPECT_NE(log.lines[0].text.find("no rich-text label"), std::string::npos) << log.lines[0].text;
        // The component subscribes before the missing label raises the error, so it stays on the
        // event list and its refresh must cope with having no label.
        EXPECT_EQ(GameControllerBase::Events::OnLanguageChanged.size(), before + 1);
    }
    // Their refreshes and first frames do nothing.
    Frames(1);
    // Reaches both label-less components through the event. Coming through without a failure is
    // the whole check.
    controller->set_language(GameLanguage::German);
    Frames(1);
}

TEST_F(GameTextTest, CallbacksOfDestroyedLabelsOrComponentsDoNothing) {
    GameControllerBase* controller = CreateController();
    GameTextSet* set = MakeSet("Hello", "\uC548\uB155");
    engine::TextLabel* gone = MakeLabel("");
    AddBeside<GameTextComponent>(gone, [&](GameTextComponent& t) { t.gameTextSet = set; });
    engine::TextLabel* labelOnly = MakeLabel("");
    // Keeps its text component but loses its label below, whereas the first object is destroyed
    // whole.
    auto* orphan = AddBeside<GameTextComponent>(labelOnly, [&](GameTextComponent& t) { t.gameTextSet = set; });
    engine::TextLabel* kept = MakeLabel("");
    AddBeside<GameTextComponent>(kept, [&](GameTextComponent& t) { t.gameTextSet = set; });
    Frames(1);
    engine::Destroy(&gone->gameObject());
    // Removes only the label, and at once, leaving a subscribed component with nothing to write
    // to.
    engine::DestroyImmediate(labelOnly);
    Frames(1);
    controller->set_language(GameLanguage::Korean);
    // This component subscribed last, so it refreshes only if the callbacks before it returned
    // normally.
    EXPECT_EQ(kept->text(), "\uC548\uB155");
    EXPECT_EQ(orphan->GetComponent<engine::TextLabel>(), nullptr);
}

TEST_F(GameTextTest, FontDataLooksUpTheCurrentLanguage) {
    GameFontData& fonts = LanguageFonts();
    EXPECT_EQ(fonts.GetFontName(), "DejaVuSans");  // no controller: English
    GameControllerBase* controller = CreateController();
    controller->set_language(GameLanguage::ChineseTraditional);
    EXPECT_EQ(fonts.GetFont(), &Font("NotoSansCJKTC"));
    EXPECT_EQ(fonts.GetFontName(), "NotoSansCJKTC");
    // An unknown language gives no font and an empty name, while a text set falls back to English
    // in the same situation.
    controller->set_language(static_cast<GameLanguage>(-1));
    EXPECT_EQ(fonts.GetFont(), nullptr);
    EXPECT_EQ(fonts.GetFontName(), "");
}

TEST_F(GameTextTest, NextLanguageStepsThroughTheEnumerationAndWraps) {
    GameControllerBase* controller = CreateController();
    // Values 0 to 10 step to the next one, so 4 gives French, which is 5. Arabic at 11 is the last
    // and wraps to English at 0. Values outside the range, 12 and -3, also give English.
    const std::pair<int, GameLanguage> cases[] = {{0, GameLanguage::Korean},  {1, GameLanguage::ChineseSimplified},
                                                  {4, GameLanguage::French},  {10, GameLanguage::Arabic},
                                                  {11, GameLanguage::English}, {12, GameLanguage::English},
                                                  {-3, GameLanguage::English}};
    for (auto [from, next] : cases) {
        controller->set_language(static_cast<GameLanguage>(from));
        EXPECT_EQ(GameTextUtils::GetNextLanguage(), next) << from;
    }
}

TEST_F(GameTextTest, TextAndFontComponentsReadFromAScene) {
    // The scene goes through the same loader as a scene file, so the fonts are named as assets and
    // the alignment by its word.
    const engine::reflect::Json scene = engine::reflect::Json::parse(R"({"objects": [{
        "name": "Title",
        "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [400, 100]}},
            {"type": "TextLabel", "fields": {"text": "x", "font": {"asset": "Fonts/DejaVuSans"}, "fontSize": 40,
                                             "alignment": "Center", "color": [1, 0.5, 0]}},
            {"type": "GameFontComponent", "fields": {"gameFontData": {"asset": "Fonts/LanguageFonts"}}}
        ]}]})");
    auto objects = engine::Assets::BuildScene("inline", scene);
    // The objects are moved into the active scene here; the search by name below depends on it.
    engine::World::Get().Adopt(std::move(objects), engine::World::Get().activeSceneHandle());
    auto* label = engine::World::Get().Find("Title")->GetComponent<engine::TextLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->alignment, engine::TextAlignment::Center);
    EXPECT_EQ(label->fontSize, 40.0f);
    // Exact comparison works because a float holds 0.5 without rounding.
    EXPECT_EQ(label->color.g, 0.5f);
    Frames(1);
    EXPECT_EQ(label->font()->name(), "DejaVuSans");  // English
    // Writing the label back gives the word again and not a number, so the alignment survives a
    // round trip.
    EXPECT_EQ(engine::reflect::ToJson(*label)["alignment"], "Center");
}

}  // namespace
