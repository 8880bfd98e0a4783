// Every text of every screen, in each of the twelve languages, read off a
// picture drawn by the real renderer at the smallest phone size: the text's
// own pixels (the inside of its glyphs) against the pixels right around
// them in the same rectangle (what the text is read against, outline or
// strip or the world behind). Text needs
// a contrast of 4.5 : 1, large text (24 px, or bold and 18.66 px) 3 : 1.
// The stars of the complete screen are measured the same way against the
// panel: a star won at least 3 : 1, a star missed an empty slot.
//
// Set PARCEL_CONTRAST_DIR to keep the pictures (screen-language.png).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

#include "../../support/GameFlowFixture.h"
#include "../../support/OffscreenGl.h"
#include "Framework/GameText/GameLanguage.h"
#include "Scripts/GameController.h"
#include "Scripts/Goal.h"
#include "Scripts/PlayEvents.h"
#include "Scripts/UIHolder.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SocialAchievementsScreen.h"
#include "engine/platform/SocialLocal.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

namespace {

using Framework::GameText::GameLanguage;

double Linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(engine::Color32 c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The alpha an element is drawn with: its colour's, times its canvas groups'.
float DrawnAlpha(const engine::Graphic& graphic) {
    float alpha = graphic.color.a;
    for (const engine::Transform* t = &graphic.transform(); t; t = t->parent())
        if (const auto* group = t->gameObject().GetComponent<engine::CanvasGroup>()) alpha *= group->alpha();
    return alpha;
}

// The alpha of an image's texture at a screen point (pixels, from the
// bottom left), 0 outside its box.
int Coverage(const engine::Image& image, float x, float y) {
    const engine::Texture2D* texture = image.texture();
    const engine::Rect box = image.GetComponent<engine::RectTransform>()->screenRect();
    if (!texture || box.width <= 0.0f || box.height <= 0.0f) return 0;
    const float u = (x - box.x) / box.width, v = (y - box.y) / box.height;
    if (u < 0.0f || v < 0.0f || u >= 1.0f || v >= 1.0f) return 0;
    const int tx = static_cast<int>(u * static_cast<float>(texture->width()));
    const int ty = static_cast<int>(v * static_cast<float>(texture->height()));
    return texture->GetPixel(tx, ty).a;
}

class Picture {
public:
    int width = 0, height = 0;
    std::vector<engine::Color32> pixels;  // rows from the bottom

    bool Has(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    engine::Color32 At(int x, int y) const {
        return pixels[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
    }
};

// The contrast of a shape whose coverage mask (mask(x, y) in 0..255, over
// the screen rectangle box, rows from the bottom) is known: the median
// luminance of its inside against the surround within three pixels, taken
// at the tenth percentile so that a patch of poor background shows.
struct Measure {
    double contrast = 0.0;
    int inside = 0, around = 0;
};
Measure MeasureShape(const Picture& picture, const engine::Rect& box, int maskWidth, int maskHeight,
                     const std::function<int(int, int)>& mask) {
    std::vector<double> in;
    std::vector<double> out;
    const int x0 = static_cast<int>(std::lround(box.x)), y0 = static_cast<int>(std::lround(box.y));
    const auto covered = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < maskWidth && y < maskHeight ? mask(x, y) : 0;
    };
    // The nearest ring of background: one pixel off the shape's edge (which
    // the drawing's filtering may blur) to four pixels off it.
    const auto coveredWithin = [&](int x, int y, int reach) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (covered(x + dx, y + dy) > 0) return true;
        return false;
    };
    for (int y = 0; y < maskHeight; ++y)
        for (int x = 0; x < maskWidth; ++x) {
            if (!picture.Has(x0 + x, y0 + y)) continue;
            const int c = covered(x, y);
            if (c >= 230)
                in.push_back(Luminance(picture.At(x0 + x, y0 + y)));
            else if (c == 0 && !coveredWithin(x, y, 1) && coveredWithin(x, y, 4))
                out.push_back(Luminance(picture.At(x0 + x, y0 + y)));
        }
    Measure m;
    m.inside = static_cast<int>(in.size());
    m.around = static_cast<int>(out.size());
    if (in.empty() || out.empty()) return m;
    std::nth_element(in.begin(), in.begin() + static_cast<long>(in.size() / 2), in.end());
    const double text = in[in.size() / 2];
    std::vector<double> ratios;
    ratios.reserve(out.size());
    for (double l : out) ratios.push_back(Contrast(text, l));
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 10), ratios.end());
    m.contrast = ratios[ratios.size() / 10];
    return m;
}

class ContrastTest : public GameFlowFixture {
protected:
    void SetUp() override {
        GameFlowFixture::SetUp();
        gl_ = std::make_unique<OffscreenGl>(540, 960);
        if (!gl_->renderer) GTEST_SKIP() << "no OpenGL context: " << gl_->error;
        gl_->renderer->Install(engine::World::Get());
        engine::Screen::SetSize(540, 960);
    }
    void TearDown() override {
        engine::FrameLoop::Reset();  // before the context goes
        gl_.reset();
        GameFlowFixture::TearDown();
    }

    Picture Take(const std::string& name) {
        Picture picture;
        EXPECT_TRUE(gl_->renderer->ReadPixels(picture.width, picture.height, picture.pixels));
        if (const char* dir = std::getenv("PARCEL_CONTRAST_DIR"))
            engine::WriteAllBytes(std::string(dir) + "/" + name + ".png",
                                  engine::EncodePNG(picture.width, picture.height, picture.pixels));
        return picture;
    }

    // Every text drawn under root, measured; the worst kept per screen.
    void ExpectReadable(const engine::Transform& root, const std::string& screen, GameLanguage language) {
        const std::string name = screen + "-" + Framework::GameText::GameLanguageName(language);
        const Picture picture = Take(name);
        for (engine::TextLabel* label : root.gameObject().GetComponentsInChildren<engine::TextLabel>()) {
            const engine::Texture2D* texture = label->texture();
            if (!texture || !label->isActiveAndEnabled() || DrawnAlpha(*label) < 0.99f) continue;
            if (std::abs(label->transform().lossyScale().x - 1.0f) > 0.01f) continue;  // still popping in
            const std::vector<engine::Color32> glyphs = texture->GetPixels32();
            const int w = texture->width(), h = texture->height();
            const Measure m = MeasureShape(picture, label->GetComponent<engine::RectTransform>()->screenRect(), w, h,
                                           [&](int x, int y) { return glyphs[static_cast<std::size_t>(x + y * w)].a; });
            if (m.inside < 4) continue;  // nothing of it shows inside the screen
            const float pixels = label->renderedFontSize() * label->GetComponent<engine::RectTransform>()->canvasScale();
            const bool bold = label->font() && label->font()->bold;
            const bool large = pixels >= 24.0f || (bold && pixels >= 18.66f);
            const double needed = large ? 3.0 : 4.5;
            EXPECT_GE(m.contrast, needed) << name << ": '" << label->text() << "' on " << label->gameObject().name()
                                          << " (" << pixels << " px)";
            Worst(screen, m.contrast);
        }
    }
    void Worst(const std::string& screen, double contrast) {
        auto [it, fresh] = worst_.emplace(screen, contrast);
        if (!fresh) it->second = std::min(it->second, contrast);
    }
    void Report() const {
        std::ostringstream out;
        for (const auto& [screen, contrast] : worst_) out << screen << " " << contrast << "; ";
        ::testing::Test::RecordProperty("lowest_contrast", out.str());
        std::printf("lowest contrast per screen: %s\n", out.str().c_str());
    }

    // Over all twelve languages.
    void EachLanguage(GameController& game, const std::function<void(GameLanguage)>& shot) {
        for (int i = 0; i < Framework::GameText::kGameLanguageCount; ++i) {
            const auto language = static_cast<GameLanguage>(i);
            game.set_language(language);
            Step(2);
            shot(language);
        }
    }

    std::unique_ptr<OffscreenGl> gl_;
    std::map<std::string, double> worst_;
};

TEST_F(ContrastTest, EveryTextReadsOnEveryScreenInEveryLanguage) {
    GameController& game = StartMainAtHome();
    UIHolder& screens = *game.uiHolder;
    const auto over = [&](const Framework::UI::UIComponent& screen, const char* name) {
        EachLanguage(game, [&](GameLanguage language) { ExpectReadable(screen.transform(), name, language); });
    };
    over(*screens.homeUI, "home");
    Click(*screens.homeUI->settingsButton);
    over(*screens.settingsUI, "settings");
    Back();
    Click(*screens.homeUI->leaderboardButton);
    over(*screens.leaderboardUI, "scores");
    Back();
    Back();
    ASSERT_TRUE(screens.quitUI->visible());
    over(*screens.quitUI, "quit");
    Back();
    // The achievements screen takes the language it is opened in.
    EachLanguage(game, [&](GameLanguage language) {
        Click(*screens.homeUI->achievementsButton);
        Step(2);
        auto* awards = engine::FindObjectOfType<engine::SocialAchievementsScreen>();
        ASSERT_NE(awards, nullptr);
        ExpectReadable(awards->transform(), "achievements", language);
        Back();
        Step();
    });

    Click(*screens.homeUI->playButton);
    ASSERT_GT(RunUntil([&] { return game.state == State::Playing; }), 0.0f);
    Step(30);
    over(*screens.playUI, "play");
    Back();
    ASSERT_TRUE(screens.pauseUI->visible());
    over(*screens.pauseUI, "pause");
    Back();

    GameController::Events::OnDied.Invoke();
    ASSERT_GT(RunUntil([&] { return screens.faiUI->visible(); }), 0.0f);
    Step(10);
    over(*screens.faiUI, "fail");
    Report();
}

TEST_F(ContrastTest, TheCompleteScreenReadsAndItsStarsShowWhatWasWon) {
    GameController& game = StartPlaying();
    UIHolder& screens = *game.uiHolder;
    CompleteUI& complete = *screens.completeUI;
    for (int won : {1, 3}) {
        GameController::Events::OnGameCleared.Invoke();
        complete.set_stars(won);
        ASSERT_GT(RunUntil([&] { return complete.visible(); }), 0.0f);
        Step(static_cast<int>(1.6f / kDt));  // every star popped, the score counted
        // The texts are the same whatever was won: every language once.
        if (won == 1)
            EachLanguage(game, [&](GameLanguage language) { ExpectReadable(complete.transform(), "complete", language); });
        const Picture picture = Take("complete-stars" + std::to_string(won));
        ASSERT_EQ(complete.stars.size(), 3u);
        ASSERT_EQ(complete.starSlots.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("star " + std::to_string(i + 1) + " of " + std::to_string(won) + " won");
            const engine::Image& star = *complete.stars[static_cast<std::size_t>(i)];
            const engine::Image& slot = *complete.starSlots[static_cast<std::size_t>(i)];
            ASSERT_TRUE(slot.texture() && star.texture());
            EXPECT_TRUE(slot.gameObject().activeInHierarchy());
            EXPECT_GT(DrawnAlpha(slot), 0.99f) << "every star has its outline";
            const engine::Rect box = slot.GetComponent<engine::RectTransform>()->screenRect();
            const bool filled = star.isActiveAndEnabled() && DrawnAlpha(star) > 0.01f &&
                                star.transform().lossyScale().x > 0.01f;
            if (i < won) {
                ASSERT_TRUE(filled);
                // The star and its outline together, against the panel around them.
                const Measure m = MeasureShape(picture, box, static_cast<int>(box.width), static_cast<int>(box.height),
                                               [&](int x, int y) {
                                                   const float sx = box.x + static_cast<float>(x) + 0.5f;
                                                   const float sy = box.y + static_cast<float>(y) + 0.5f;
                                                   return std::max(Coverage(slot, sx, sy), Coverage(star, sx, sy));
                                               });
                EXPECT_GE(m.contrast, 3.0);
                Worst("star won", m.contrast);
            } else {
                // An empty slot: nothing fills it, and the panel shows through its middle.
                EXPECT_FALSE(filled);
                const int cx = static_cast<int>(box.x + box.width / 2), cy = static_cast<int>(box.y + box.height / 2);
                const int beside = static_cast<int>(box.x) - 6;
                EXPECT_LT(Contrast(Luminance(picture.At(cx, cy)), Luminance(picture.At(beside, cy))), 1.25);
            }
        }
        Back();  // continue, back home
        ASSERT_GT(RunUntil([&] { return game.state == State::Home && !screens.isBlocked(); }), 0.0f);
        Click(*screens.homeUI->playButton);
        ASSERT_GT(RunUntil([&] { return game.state == State::Playing; }), 0.0f);
    }
    Report();
}

// The pause panel's backdrop lies over everything of play: no pixel around
// the panel is brighter than play itself under the backdrop's shade.
TEST_F(ContrastTest, NothingOfPlayDrawsOverThePauseBackdrop) {
    GameController& game = StartPlaying();
    UIHolder& screens = *game.uiHolder;
    Step(5);
    Back();
    ASSERT_TRUE(screens.pauseUI->visible());
    Step(2);
    const Picture paused = Take("pause-backdrop");
    // Play's guide, wider than the panel, is put away while paused.
    const engine::Image& hint = *screens.playUI->tutorial->transform().Find("Hint Strip")->gameObject()
                                     .GetComponent<engine::Image>();
    EXPECT_LT(DrawnAlpha(hint), 0.01f) << "the hint peeks out around the panel";
    const engine::Rect panel = screens.pauseUI->transform().Find("Panel")->gameObject()
                                   .GetComponent<engine::RectTransform>()->screenRect();
    const float shade = screens.pauseUI->transform().Find("Shade")->gameObject().GetComponent<engine::Image>()->color.a;
    screens.pauseUI->set_alpha(0.0f);  // play alone, still frozen
    Step(2);
    const Picture under = Take("pause-under");
    int brighter = 0;
    for (int y = 0; y < paused.height; y += 2)
        for (int x = 0; x < paused.width; x += 2) {
            if (x >= panel.x - 2 && x <= panel.x + panel.width + 2 && y >= panel.y - 2 && y <= panel.y + panel.height + 2)
                continue;
            const engine::Color32 a = paused.At(x, y), b = under.At(x, y);
            const float limit = (1.0f - shade) * static_cast<float>(std::max({b.r, b.g, b.b})) + 12.0f;
            if (static_cast<float>(std::max({a.r, a.g, a.b})) > limit) ++brighter;
        }
    EXPECT_EQ(brighter, 0) << "pixels of play brighter than the backdrop lets through";
    Back();
    EXPECT_FLOAT_EQ(screens.playUI->tutorial->canvasGroup->alpha(), 1.0f) << "the guide back with play";
}

}  // namespace
