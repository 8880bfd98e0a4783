/*
 * Drives the achievements screen through real input and frames, with a null renderer in place of a
 * GPU, and checks that it holds the game's input while open and gives it back on closing. The
 * fixture puts a probe component in the world to record what input reaches the game, and prepares
 * two achievements, one unlocked and one at 40 percent. Tests open the screen through the manager,
 * run frames so it is laid out, then feed clicks or back keys. Input, the world and the social
 * service are shared global state, so each fixture test ends by resetting the frame loop; the
 * plain input test resets it itself at both ends.
 */
#include "SocialFixture.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/SocialAchievementsScreen.h"
#include "engine/platform/SocialLocal.h"
#include "engine/render/Renderer.h"

using engine::Input;
using engine::LocalSocialService;
using engine::Rect;
using engine::SocialAchievementsScreen;
using engine::Vector2;

namespace {

// Stands for the game: counts the presses and back keys it is given.
class GameInputProbe : public engine::Component {
    PARCEL_TYPE(GameInputProbe, ::engine::Component)
public:
    int presses = 0;
    int backKeys = 0;

protected:
    void OnCreate() override { Input::OnBackKey += engine::Action(this, &GameInputProbe::Back); }
    // Uses the game-facing read, which the block silences, and not RawMouseButton, which would go
    // on reporting presses under the screen.
    void OnUpdate() override {
        if (Input::GetMouseButtonDown(0)) ++presses;
    }

private:
    void Back() { ++backKeys; }
};

class AchievementsScreenTest : public SocialFixture {
protected:
    // The renderer is installed before anything is created, and the closing frame lets the new
    // objects start, so the probe is already listening when a test opens the screen.
    void SetUp() override {
        SocialFixture::SetUp();
        engine::Screen::SetSize(540, 960);
        renderer_ = engine::CreateNullRenderer();
        renderer_->Install(engine::World::Get());
        probe_ = engine::World::Get().CreateGameObject("Game")->AddComponent<GameInputProbe>();
        manager_ = CreateMainSceneManager();
        manager_->Login({}, {});
        manager_->UnlockAchievements();
        service().ReportProgress("parcels.hundred", 40.0, nullptr);
        Frames(1);
    }
    // The world goes first, while the renderer installed in it is still alive.
    void TearDown() override {
        engine::FrameLoop::Reset();
        renderer_.reset();
        SocialFixture::TearDown();
    }
    // The cast is to a reference, so a service of another type throws std::bad_cast here instead
    // of yielding a null pointer.
    static LocalSocialService& service() { return dynamic_cast<LocalSocialService&>(engine::Social::Service()); }
    // Asks the service afresh on each call, so the result turns null once the screen has closed; a
    // pointer kept from before must not be used after that.
    static SocialAchievementsScreen* Screen() {
        engine::GameObject* object = service().achievementsScreen();
        return object ? object->GetComponent<SocialAchievementsScreen>() : nullptr;
    }
    // A press and a release at a point in GUI pixels (origin top-left), with frames between.
    static void Click(Vector2 gui) {
        // Fed pointer positions count y from the bottom: on the 960 high screen, GUI (10, 10) is
        // fed as (10, 950).
        const Vector2 at(gui.x, static_cast<float>(engine::Screen::height()) - gui.y);
        Input::FeedPointerDown(at);
        Frames(1);
        Input::FeedPointerUp(at);
        Frames(2);
    }
    static Vector2 Centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

    std::unique_ptr<engine::Renderer> renderer_;
    GameInputProbe* probe_ = nullptr;
    SocialManager* manager_ = nullptr;
};

TEST_F(AchievementsScreenTest, OpensOverTheGameAndClosesByAClickOnClose) {
    manager_->ShowAchievements();
    Frames(2);  // laid out
    SocialAchievementsScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Input::gameInputBlocked());
    // Copied by value, because the close button's rect is used for the click that removes the
    // screen.
    const Rect panel = screen->panelRect(), close = screen->closeButtonRect();
    ASSERT_GT(close.width, 0.0f);
    ASSERT_GT(panel.width, 0.0f);
    // The close button lies inside the panel, and the panel inside the screen.
    EXPECT_GE(close.x, panel.x);
    EXPECT_LE(close.y + close.height, panel.y + panel.height);
    EXPECT_GE(panel.x, 0.0f);
    EXPECT_LE(panel.x + panel.width, 540.0f);

    // Clicks elsewhere on the screen neither close it nor reach the game.
    for (Vector2 at : {Vector2(panel.x + 4, panel.y + 4), Vector2(10, 10), Centre(panel)}) {
        Click(at);
        // Comparing with the first pointer also catches a screen that closed and was opened anew.
        EXPECT_EQ(Screen(), screen) << at.x << "," << at.y;
    }
    EXPECT_EQ(probe_->presses, 0);

    Click(Centre(close));
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_FALSE(Input::gameInputBlocked());
    EXPECT_EQ(probe_->presses, 0);  // the closing click was the screen's

    // The control for the zero counts above: the same kind of click does reach the probe once the
    // block is lifted.
    Click(Vector2(270, 480));
    EXPECT_EQ(probe_->presses, 1);  // the game has its input back
}

TEST_F(AchievementsScreenTest, TheBackKeyClosesItWithoutReachingTheGame) {
    manager_->ShowAchievements();
    Frames(2);
    ASSERT_NE(Screen(), nullptr);
    Input::FeedBackKey();
    Frames(2);
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(probe_->backKeys, 0);
    // The second key finds no screen to close and goes to the game, which shows that the probe was
    // subscribed all along.
    Input::FeedBackKey();
    Frames(1);
    EXPECT_EQ(probe_->backKeys, 1);
}

TEST_F(AchievementsScreenTest, ShowsTheKeptProgressOnceHoweverOftenItIsAskedFor) {
    manager_->ShowAchievements();
    manager_->ShowAchievements();
    Frames(2);
    EXPECT_EQ(engine::FindObjectsOfType<SocialAchievementsScreen>().size(), 1u);
    SocialAchievementsScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->userName, service().localUser().userName);
    // The two set up by the fixture, listed in the order they were reported.
    ASSERT_EQ(screen->achievements.size(), 2u);
    EXPECT_EQ(screen->achievements[0].id, SocialManager::kAchievementId);
    EXPECT_EQ(SocialAchievementsScreen::StatusText(screen->achievements[0]), "Unlocked");
    EXPECT_EQ(screen->achievements[1].id, "parcels.hundred");
    EXPECT_EQ(SocialAchievementsScreen::StatusText(screen->achievements[1]), "40%");
}

// Runs without the fixture, so it clears the static input state before and after itself.
TEST(GameInputBlockTest, TheGameSeesAReleasedPointerWhereTheBlockBeganWhileTheRawReadsGoOn) {
    engine::FrameLoop::Reset();
    Input::FeedPointerDown({100, 200});
    // Takes in the fed press, so the button is already down at (100, 200) when the block begins;
    // that is the position the game goes on seeing.
    Input::BeginFrame();
    Input::set_gameInputBlocked(true);
    Input::FeedPointerMove({300, 400});
    Input::FeedBackKey();
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), engine::Vector3(100, 200, 0));
    EXPECT_FALSE(Input::backKeyDown());
    EXPECT_TRUE(Input::RawMouseButton());
    EXPECT_EQ(Input::rawMousePosition(), engine::Vector3(300, 400, 0));
    EXPECT_TRUE(Input::rawBackKeyDown());

    // Takes effect without another BeginFrame: the button was not released, so the game sees it
    // held again, at the current position.
    Input::set_gameInputBlocked(false);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), engine::Vector3(300, 400, 0));
    engine::FrameLoop::Reset();
}

// Rounding down keeps 99.9 at "99%", so a full figure is not shown before the unlock, and a
// negative percentage is raised to zero.
TEST(AchievementsScreenStatusTest, StatusIsWholePercentRoundedDownUntilUnlocked) {
    const std::pair<double, const char*> cases[] = {{0.0, "0%"},    {42.7, "42%"},      {99.9, "99%"},
                                                    {100.0, "Unlocked"}, {-3.0, "0%"}};
    for (const auto& [percent, text] : cases)
        EXPECT_EQ(SocialAchievementsScreen::StatusText({"id", percent}), text) << percent;
}

TEST_F(AchievementsScreenTest, TheScreenGoesWhenTheWorldIsReset) {
    manager_->ShowAchievements();
    Frames(1);
    ASSERT_TRUE(Input::gameInputBlocked());
    // Resets with the screen still open. A block left behind would silence the game's input in
    // whatever runs next, and a stale object in the service would dangle.
    engine::FrameLoop::Reset();
    EXPECT_FALSE(Input::gameInputBlocked());
    EXPECT_EQ(service().achievementsScreen(), nullptr);
}

}  // namespace
