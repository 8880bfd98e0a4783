// The controller's hidden debug gestures and console, driven through the real
// pointer (engine::Input) and the immediate-mode GUI, headless.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/EngineFixture.h"
#include "../../support/LogCapture.h"
#include "../../support/PlayerStore.h"
#include "Framework/Components/Game/GameControllerBase.h"
#include "Framework/GameText/GameLanguage.h"
#include "Framework/Managers/Ads/AdsManager.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Gui.h"

using Framework::Components::Game::GameControllerBase;
using Framework::GameText::GameLanguage;
using Framework::GameText::GameLanguageName;
using engine::Gui;
using engine::Vector2;

namespace {

// The tests see ads debug mode only through this log line, so they count how often it appears.
constexpr const char* kAdsDebugLine = "[AdsManager] Open debug mode.";
// This button is on both the default page and the GameData page, which makes it the sign that the
// console is shown.
constexpr const char* kClose = "Close Debug Console";

// Runs after the controller in each GUI pass and notes the GUI transform it left.
class MatrixProbe : public engine::Component {
    PARCEL_TYPE(MatrixProbe, ::engine::Component)
public:
    // Starts different from the identity the tests expect, so a probe that never ran cannot pass.
    engine::Matrix4 seen{0.0f};

protected:
    void OnGui() override { seen = Gui::matrix(); }
};

class DebugConsoleTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Fixes the starting language, which the caption and language tests rely on being English.
        engine::Application::SetSystemLanguageOverrideForTesting(engine::SystemLanguage::English);
        engine::Screen::SetSize(540, 960);
        renderer_ = engine::CreateNullRenderer();
        renderer_->Install(engine::World::Get());
        CreatePlayerStore();
        engine::World::Get().CreateGameObject("AdsManager")->AddComponent<Framework::Managers::Ads::AdsManager>();
        engine::GameObject* go = engine::World::Get().CreateGameObject("GameController");
        // The object stays inactive while the component is added, so debugEnabled is already set
        // when the controller first becomes active.
        go->SetActive(false);
        controller_ = go->AddComponent<GameControllerBase>();
        controller_->debugEnabled = true;
        go->SetActive(true);
        // Created after the controller, so that its GUI callback comes later in the pass.
        probe_ = engine::World::Get().CreateGameObject("Probe")->AddComponent<MatrixProbe>();
        Frames(2);
    }
    void TearDown() override {
        // The frame loop is reset while the renderer still exists; the base fixture is torn down
        // last.
        engine::FrameLoop::Reset();
        renderer_.reset();
        EngineFixture::TearDown();
    }

    float W() const { return static_cast<float>(engine::Screen::width()); }
    float H() const { return static_cast<float>(engine::Screen::height()); }
    // Screen points as fractions of the screen, y up from the bottom.
    Vector2 At(float fx, float fy) const { return {fx * W(), fy * H()}; }
    Vector2 MiddleLeft() const { return At(0.05f, 0.5f); }
    Vector2 TopLeft() const { return At(0.05f, 0.95f); }
    Vector2 TopRight() const { return At(0.95f, 0.95f); }

    // Press and release each get a frame of their own, so the controller can see both edges.
    static void Tap(Vector2 at) {
        engine::Input::FeedPointerDown(at);
        Frames(1);
        engine::Input::FeedPointerUp(at);
        Frames(1);
    }
    // Presses at the first point, moves through the others a frame each, releases at the last.
    static void Drag(const std::vector<Vector2>& path) {
        engine::Input::FeedPointerDown(path.front());
        Frames(1);
        for (std::size_t i = 1; i < path.size(); ++i) {
            engine::Input::FeedPointerMove(path[i]);
            Frames(1);
        }
        engine::Input::FeedPointerUp(path.back());
        Frames(1);
    }
    void OpenConsole() {
        Drag({MiddleLeft(), TopLeft(), TopRight()});
        // This assertion only leaves the helper, not the calling test, though the test is still
        // marked as failed.
        ASSERT_TRUE(ConsoleShown());
    }
    static bool ConsoleShown() { return Gui::FindItem(kClose) != nullptr; }
    // Clicks the element with that caption where the last pass laid it out,
    // then runs one more frame so that the items show the click's outcome.
    void Click(const std::string& caption) {
        const engine::GuiItem* item = Gui::FindItem(caption);
        ASSERT_NE(item, nullptr) << caption;
        // GUI rectangles count y down from the top, while the pointer counts up from the bottom.
        // On a 960 high screen an item at y 100 with height 20 has its middle at 110, so the tap
        // goes to 850.
        Tap({item->rect.x + item->rect.width / 2, H() - (item->rect.y + item->rect.height / 2)});
        Frames(1);
    }
    static std::vector<std::string> Captions() {
        std::vector<std::string> out;
        for (const engine::GuiItem& item : Gui::items()) out.push_back(item.text);
        return out;
    }

    std::unique_ptr<engine::Renderer> renderer_;
    GameControllerBase* controller_ = nullptr;
    MatrixProbe* probe_ = nullptr;
    LogCapture log;
};

TEST_F(DebugConsoleTest, EleventhConsecutiveCornerPressOpensAdsDebugMode) {
    // Ten presses are one short of the threshold, so nothing may be logged yet.
    for (int i = 0; i < 10; ++i) Tap(At(0.1f, 0.9f));
    EXPECT_EQ(log.Count(kAdsDebugLine), 0);
    Tap(At(0.1f, 0.9f));
    EXPECT_EQ(log.Count(kAdsDebugLine), 1);
    // The count restarted: ten more do nothing.
    for (int i = 0; i < 10; ++i) Tap(At(0.15f, 0.85f));
    EXPECT_EQ(log.Count(kAdsDebugLine), 1);
    // A press elsewhere restarts it again: the eleventh corner press counted from there.
    Tap(At(0.5f, 0.5f));
    // Ten corner presses were already counted before the one in the centre. Had that one not
    // cleared them, the first press here would be the eleventh.
    for (int i = 0; i < 10; ++i) Tap(At(0.1f, 0.9f));
    EXPECT_EQ(log.Count(kAdsDebugLine), 1);
    Tap(At(0.1f, 0.9f));
    EXPECT_EQ(log.Count(kAdsDebugLine), 2);
    // However often the corner is pressed, it does not bring up the console, which has its own
    // gesture.
    EXPECT_FALSE(ConsoleShown());
}

TEST_F(DebugConsoleTest, CornerPressesNeedDebugEnabledAndTheStrictCorner) {
    // The corner is the area left of 0.2 W and above 0.8 H, borders excluded. On the 540 x 960
    // screen that means x below 108 and y above 768, so the last row, at about 107.5 and 769, is
    // just inside.
    struct Case {
        const char* name;
        bool enabled;
        float fx, fy;
        int opened;
    };
    const Case cases[] = {
        {"disabled", false, 0.1f, 0.9f, 0},
        {"on the right edge of the corner", true, 0.2f, 0.9f, 0},
        {"on the lower edge of the corner", true, 0.1f, 0.8f, 0},
        {"just inside", true, 0.199f, 0.801f, 1},
    };
    for (const Case& c : cases) {
        controller_->debugEnabled = c.enabled;
        // Clearing the log makes each row's count its own.
        log.Clear();
        Tap(At(0.5f, 0.5f));  // a fresh count
        // Eleven presses are exactly enough for one opening, so a row yields either 0 or 1.
        for (int i = 0; i < 11; ++i) Tap(At(c.fx, c.fy));
        EXPECT_EQ(log.Count(kAdsDebugLine), c.opened) << c.name;
    }
}

TEST_F(DebugConsoleTest, ConsoleOpensOnlyAlongTheWholeGesture) {
    // The gesture has three stages: press at the left edge, pass through the top-left corner,
    // release in the top-right one. The borders do not count as inside: on this screen x = 54 or y
    // = 576 is no valid start, y = 864 does not reach the top-left corner, and a release at x =
    // 486 falls short. Once the corner has been visited, moving back down does not undo it.
    struct Case {
        const char* name;
        std::vector<Vector2> path;
        bool opens;
    };
    const Vector2 centre = At(0.5f, 0.5f), m = MiddleLeft(), tl = TopLeft(), tr = TopRight();
    const std::vector<Case> cases = {
        {"left edge, top-left, top-right", {m, tl, tr}, true},
        {"back down after the top-left corner", {m, tl, m, tr}, true},
        {"skipping the top-left corner", {m, tr}, false},
        {"starting in the centre", {centre, tl, tr}, false},
        {"starting in the top-left corner", {tl, tr}, false},
        {"released away from the top-right corner", {m, tl, tr, centre}, false},
        {"start on the edge x = 0.1 W", {At(0.1f, 0.5f), tl, tr}, false},
        {"start at y = 0.6 H", {At(0.05f, 0.6f), tl, tr}, false},
        {"top-left at y = 0.9 H", {m, At(0.05f, 0.9f), tr}, false},
        {"release at x = 0.9 W", {m, tl, At(0.9f, 0.95f)}, false},
    };
    for (const Case& c : cases) {
        Drag(c.path);
        EXPECT_EQ(ConsoleShown(), c.opens) << c.name;
        // The console must be hidden again before the next row, or that row would report the
        // previous one's result.
        if (ConsoleShown()) Click(kClose);
        ASSERT_FALSE(ConsoleShown()) << c.name;
    }
}

TEST_F(DebugConsoleTest, GestureOpensTheConsoleWhateverDebugEnabledSays) {
    // The flag guards the corner presses but not this gesture.
    controller_->debugEnabled = false;
    OpenConsole();
}

TEST_F(DebugConsoleTest, DefaultPageListsTheApplicationScreenAndButtonsInOrder) {
    Frames(3);
    EXPECT_TRUE(Gui::items().empty());  // hidden: nothing drawn
    OpenConsole();
    // The list follows drawing order. Width and height are the screen size set in SetUp, and the
    // language button carries the name of the current language.
    const std::vector<std::string> expected = {engine::Application::identifier(),
                                               "Version : " + engine::Application::version(),
                                               "Width : 540",
                                               "Height : 960",
                                               "Log to iOS",
                                               "Open ADS Debug Console",
                                               "Show GameData",
                                               "English",
                                               "Reset",
                                               kClose};
    EXPECT_EQ(Captions(), expected);
    // One column, top to bottom.
    const auto& items = Gui::items();
    // GUI y grows downwards, so each item must start at or below the lower edge of the one before
    // it.
    for (std::size_t i = 1; i < items.size(); ++i) EXPECT_GE(items[i].rect.y, items[i - 1].rect.y + items[i - 1].rect.height);
}

TEST_F(DebugConsoleTest, ConsoleIsScaledByScreenHeightOver600) {
    struct Size {
        int w, h;
    };
    std::vector<float> heights, widths;
    // Both sizes have the same shape and the second is twice as high, so the console's scale must
    // double from one to the other.
    for (const Size size : {Size{300, 600}, Size{600, 1200}}) {
        engine::Screen::SetSize(size.w, size.h);
        // Lets a frame run at the new size before the gesture, whose points are fractions of the
        // current screen.
        Frames(1);
        OpenConsole();
        const engine::GuiItem* close = Gui::FindItem(kClose);
        // Item rectangles are in screen pixels, after scaling, which is why they can be compared
        // between the two sizes. They are copied out before the click runs further frames.
        heights.push_back(close->rect.height);
        widths.push_back(close->rect.width);
        Click(kClose);
    }
    // Guards the comparison below, which a button of height zero would pass, as 0 is twice 0.
    EXPECT_GT(heights[0], 10.0f);
    EXPECT_NEAR(heights[1], 2 * heights[0], 2.0f);
    EXPECT_NEAR(widths[1], 2 * widths[0], 3.0f);
}

TEST_F(DebugConsoleTest, GuiTransformIsPutBackShownOrHidden) {
    Frames(1);
    // With the console hidden, the controller must leave the transform alone.
    EXPECT_EQ(probe_->seen, engine::Matrix4(1.0f));
    OpenConsole();
    Frames(1);
    // The console is drawn under its own scale. If that were left in place, components drawn later
    // in the same pass would be scaled too, and the probe would see it.
    EXPECT_EQ(probe_->seen, engine::Matrix4(1.0f));
}

TEST_F(DebugConsoleTest, LanguageButtonStepsThroughEveryLanguageAndWraps) {
    int changes = 0;
    // Counts the notifications, to check below that each press raises exactly one.
    GameControllerBase::Events::OnLanguageChanged += [&] { ++changes; };
    OpenConsole();
    ASSERT_EQ(controller_->language(), GameLanguage::English);
    for (int press = 1; press <= 12; ++press) {
        // The button is found by the current language's name, so the caption has to be read anew
        // before each press.
        const std::string caption = GameLanguageName(controller_->language());
        Click(caption);
        // Starting from English at 0, presses 1 to 11 reach the values 1 to 11, and press 12 gives
        // 12 % 12 = 0, English again.
        const GameLanguage expected = static_cast<GameLanguage>(press % 12);
        EXPECT_EQ(controller_->language(), expected) << press;
        EXPECT_NE(Gui::FindItem(GameLanguageName(expected)), nullptr) << press;  // the caption follows
        if (press == 11) {
            // Pins the last value by name, so adding or reordering languages shows up here.
            EXPECT_EQ(controller_->language(), GameLanguage::Arabic);
        }
    }
    // The wrap back to English is notified like the other steps.
    EXPECT_EQ(changes, 12);
    EXPECT_EQ(controller_->language(), GameLanguage::English);
}

TEST_F(DebugConsoleTest, GameDataPageThenCloseThenDefaultPageAgain) {
    OpenConsole();
    Click("Show GameData");
    EXPECT_EQ(Captions(), std::vector<std::string>{kClose});  // the base's page is empty
    Click(kClose);
    EXPECT_FALSE(ConsoleShown());
    OpenConsole();
    // Closing also forgets the chosen page: reopening starts on the default page, not on the empty
    // GameData one.
    EXPECT_NE(Gui::FindItem("Show GameData"), nullptr);
}

TEST_F(DebugConsoleTest, ToggleAdsAndResetButtons) {
    OpenConsole();
    // Checked first, so that the click below is known to switch the toggle on.
    ASSERT_FALSE(Gui::FindItem("Log to iOS")->on);
    Click("Log to iOS");
    Frames(1);
    EXPECT_TRUE(Gui::FindItem("Log to iOS")->on);

    Click("Open ADS Debug Console");
    // The button reaches the same ads debug mode as the eleven corner presses, but with a single
    // click.
    EXPECT_EQ(log.Count(kAdsDebugLine), 1);

    // Captions, language and toggle are noted before Reset and must all be the same after it; the
    // console stays open as well.
    const std::vector<std::string> before = Captions();
    const GameLanguage language = controller_->language();
    Click("Reset");
    Frames(1);
    EXPECT_EQ(Captions(), before);
    EXPECT_EQ(controller_->language(), language);
    EXPECT_TRUE(Gui::FindItem("Log to iOS")->on);
}

TEST_F(DebugConsoleTest, ConsoleDoesNotPauseTheGame) {
    OpenConsole();
    const float before = engine::Time::time();
    Frames(5);
    EXPECT_GT(engine::Time::time(), before);
    // A scale of 1 shows that the game is not merely slowed down while the console is open.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace

