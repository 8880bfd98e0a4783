// The game's screens: labels, buttons, the complete screen's show, the tint
// flash and the tutorial hand.

#include "GameTestSupport.h"
#include "Scripts/LevelUI.h"
#include "Utils/DelayedCaller.h"

namespace {

using gametest::GameFixture;
using gametest::kCentre;
using gametest::kDt;

// Sounds and screens without a controller or commands: the buttons' hooks have no subscribers
// except those a test adds, and nothing but the test shows or hides a screen.
class GameScreensTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        MakeSounds();
        screens = MakeScreens();
        Frames(1, kDt);
    }
};

TEST_F(GameScreensTest, LevelLabelsAndScore) {
    // LevelUI is not one of the holder's screens, so the test builds its own panel and label.
    auto* levelPanel = world().CreateGameObject("LevelPanel")->AddComponent<LevelUI>();
    levelPanel->text = Label(&levelPanel->gameObject(), "Text");
    // One, two and three digits, to show that the number is neither padded nor cut.
    for (int level : {1, 12, 305}) {
        const std::string expected = "LEVEL " + std::to_string(level);
        screens->homeUI->set_level(level);
        screens->playUI->set_level(level);
        screens->faiUI->set_level(level);
        screens->completeUI->set_level(level);
        levelPanel->set_level(level);
        EXPECT_EQ(screens->homeUI->levelText->text(), expected);
        EXPECT_EQ(screens->playUI->levelText->text(), expected);
        EXPECT_EQ(screens->faiUI->levelText->text(), expected);
        EXPECT_EQ(screens->completeUI->levelText->text(), expected);
        EXPECT_EQ(levelPanel->text->text(), expected);
    }
    for (int score : {0, 300, 1200}) {
        screens->completeUI->set_score(score);
        EXPECT_EQ(screens->completeUI->scoreText->text(), std::to_string(score));
    }
}

// A click on a screen's button raises its hook once; without a subscriber nothing happens.
TEST_F(GameScreensTest, EachButtonRaisesItsHookOncePerClick) {
    // The hooks are static and outlive the screens, so the table holds pointers to them; its order
    // also gives the index into the counters below.
    struct Case {
        Framework::UI::UIComponent* screen;
        engine::Event<>* hook;
    } cases[] = {{screens->homeUI.get(), &HomeUI::Events::OnPlayButtonClicked},
                 {screens->faiUI.get(), &FailUI::Events::OnRetryButtonClicked},
                 {screens->completeUI.get(), &CompleteUI::Events::OnContinueButtonClicked}};
    screens->HideAll();
    screens->Unblock();
    Tap(kCentre);  // no screen, no subscriber: nothing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen->gameObject().name());
        int raised[3] = {0, 0, 0};
        // All three hooks are counted on each pass, so a button that raised another screen's hook
        // would show up too.
        for (int i = 0; i < 3; ++i) *cases[i].hook += [&raised, i] { ++raised[i]; };
        // The three buttons share one spot, so exactly one screen may be visible when the centre
        // is tapped.
        c.screen->set_alpha(1.0f);
        Frames(2, kDt);
        Tap(kCentre);
        Frames(2, kDt);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(raised[i], cases[i].screen == c.screen ? 1 : 0) << i;
        screens->Block();
        Tap(kCentre);
        // c refers to the array element itself, so the pointer difference is its index, 0 to 2.
        EXPECT_EQ(raised[&c - cases], 1) << "the blocker takes the press";
        screens->Unblock();
        c.screen->set_alpha(0.0f);
        // The subscribers hold a reference to raised, which ends with this pass. They must be gone
        // before the next click.
        for (const Case& d : cases) d.hook->Clear();
        Tap(kCentre);  // hidden again, no subscriber
    }
}

TEST_F(GameScreensTest, CompleteShowPlaysTheFanfarePopsInAndStartsTheRibbonsATenthLater) {
    CompleteUI& complete = *screens->completeUI;
    screens->HideAll();
    // Set to full size first, so that the zero seen after Show() can only come from Show() itself.
    complete.holder->transform().set_localScale(engine::Vector3(1.0f));
    const float shownAt = engine::Time::time();
    complete.Show();
    EXPECT_EQ(Played(), (std::vector<std::string>{"Panpare"}));
    EXPECT_EQ(complete.holder->transform().localScale(), engine::Vector3(0.0f));
    float ribbonsAt = -1.0f, peak = 0.0f;
    // The condition doubles as a probe: after each frame it notes the largest scale and the first
    // time the ribbons play, and it ends the run 0.6 s after the show.
    RunUntil([&] {
        peak = std::max(peak, complete.holder->transform().localScale().x);
        if (ribbonsAt < 0.0f && complete.ribbonFallingEffect->isPlaying()) ribbonsAt = engine::Time::time();
        return engine::Time::time() - shownAt > 0.6f;
    });
    // A delayed call can fire only on a frame, so the start may come up to one frame late: from
    // 0.1 to 0.12 s.
    EXPECT_NEAR(ribbonsAt - shownAt, 0.1f, kDt + 1e-4f);
    EXPECT_GT(peak, 1.02f) << "out-back overshoots";
    EXPECT_FLOAT_EQ(complete.holder->transform().localScale().y, 1.0f);
    EXPECT_FLOAT_EQ(complete.alpha(), 1.0f);
    complete.Hide();
    Frames(1, kDt);
    EXPECT_FALSE(complete.gameObject().activeSelf());
    EXPECT_FALSE(complete.ribbonFallingEffect->isPlaying());
}

TEST_F(GameScreensTest, ACancelAllWithinATenthOfASecondKeepsTheRibbonsOff) {
    screens->completeUI->Show();
    // Three frames are 0.06 s, still short of the 0.1 s after which the ribbons would start, so
    // the call is waiting when it is cancelled.
    Frames(3, kDt);
    DelayedCaller::KillEvery();
    Frames(30, kDt);
    EXPECT_FALSE(screens->completeUI->ribbonFallingEffect->isPlaying());
    // Asked besides isPlaying because a stopped effect may still have particles in the air.
    EXPECT_FALSE(screens->completeUI->ribbonFallingEffect->IsAlive());
}

TEST_F(GameScreensTest, TintBlinkFadesFromItsStartAlphaAndSwitchesOff) {
    TintUI& tint = *screens->tintUI;
    screens->HideAll();
    // Starts at alpha 0.6 and lasts 0.5 s. A linear fade has half of it left after 0.25 s, which
    // is 0.3.
    tint.Blink(engine::Color(1, 0, 0, 1), 0.6f, 0.5f);
    EXPECT_EQ(tint.GetComponent<engine::Image>()->color, engine::Color(1, 0, 0, 1));
    EXPECT_TRUE(tint.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(tint.alpha(), 0.6f);
    // Frames of 0.025 s instead of kDt, because 0.25 s is not a whole number of 0.02 s frames.
    Frames(10, 0.025f);  // 0.25 s
    EXPECT_NEAR(tint.alpha(), 0.3f, 1e-4f);
    // Nineteen frames make 0.475 s, one short of the end: the tint must not switch off early.
    Frames(9, 0.025f);
    EXPECT_TRUE(tint.gameObject().activeSelf());
    Frames(1, 0.025f);  // 0.5 s
    EXPECT_FLOAT_EQ(tint.alpha(), 0.0f);
    EXPECT_FALSE(tint.gameObject().activeSelf());
}

TEST_F(GameScreensTest, TheTutorialHidesAtTheFirstPressOnlyWhilePlaying) {
    MakeStore();
    // The tutorial needs the controller just for its state, so there is no truck, and one level
    // will do.
    game = MakeController(nullptr, screens, 1);
    log.Clear();
    Tutorial& tutorial = *screens->playUI->tutorial;
    for (GameController::State state : {GameController::State::Home, GameController::State::Playing}) {
        SCOPED_TRACE(static_cast<int>(state));
        const bool playing = state == GameController::State::Playing;
        // Hiding everything and showing the play screen again brings the hand back for the second
        // pass, whatever the first left behind.
        screens->HideAll();
        screens->Unblock();
        screens->playUI->Show();
        Frames(1, kDt);
        game->state = state;
        EXPECT_FLOAT_EQ(tutorial.canvasGroup->alpha(), 1.0f);
        EXPECT_TRUE(tutorial.trailRenderer->enabled());
        // The press is fed before the frame that reads it, so one frame later its effect must be
        // there.
        engine::Input::FeedPointerDown({100, 100});
        Frames(1, kDt);
        EXPECT_FLOAT_EQ(tutorial.canvasGroup->alpha(), playing ? 0.0f : 1.0f);
        EXPECT_EQ(tutorial.trailRenderer->enabled(), !playing);
        // Lets go again, so that the next pass begins with a new press and not with a held one.
        engine::Input::FeedPointerUp({100, 100});
        Frames(1, kDt);
    }
}

TEST_F(GameScreensTest, TheHandSwipesToX225AndBack) {
    auto* hand = screens->playUI->tutorial->hand->GetComponent<engine::RectTransform>();
    screens->playUI->Show();
    const float rest = hand->anchoredPosition().x;
    float maxX = rest;
    for (int i = 0; i < 80; ++i) {  // 1.6 s: there and back
        Frames(1, kDt);
        maxX = std::max(maxX, hand->anchoredPosition().x);
    }
    // The position is sampled once a frame and may miss the exact turning point, hence the half
    // unit of tolerance.
    EXPECT_NEAR(maxX, 225.0f, 0.5f);
    EXPECT_NEAR(hand->anchoredPosition().x, rest, 1.0f);
}

}  // namespace
