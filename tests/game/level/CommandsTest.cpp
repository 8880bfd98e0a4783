// The commands of the game loop: their timings, sounds, screens, analytics
// reports, the input blocker and the cancelling of pending delayed calls.

#include "GameTestSupport.h"
#include "Utils/DelayedCaller.h"

namespace {

using gametest::Call;
using gametest::GameFixture;
using gametest::kDt;
using gametest::LevelEventType;
using gametest::RecordingNetwork;
using State = GameController::State;

class CommandsTest : public GameFixture {};

// The press blocks input at once. Half a second later the start is reported, the play screen shows
// and the blocker goes off; another half second later the state becomes Playing, and the truck
// moves within two frames of that.
TEST_F(CommandsTest, APlayPressIsFollowedByOneSecondWithoutTruckMovement) {
    MakeGame(2);
    const float pressedAt = engine::Time::time();
    const engine::Vector3 start = truck->transform().position();
    HomeUI::Events::OnPlayButtonClicked.Invoke();
    EXPECT_TRUE(screens->isBlocked());
    // Below zero means not seen yet. Each variable takes the time of the first frame that meets
    // its condition and keeps it, so the order of events can be checked after the run.
    float startGameAt = -1.0f, playingAt = -1.0f, movedAt = -1.0f, unblockedAt = -1.0f;
    RunUntil([&] {
        const float now = engine::Time::time();
        // The Start report serves as the sign that DoStartGame has run.
        if (startGameAt < 0.0f && !RecordingNetwork::levelEvents.empty()) startGameAt = now;
        if (unblockedAt < 0.0f && !screens->isBlocked()) unblockedAt = now;
        if (playingAt < 0.0f && game->state == State::Playing) playingAt = now;
        if (movedAt < 0.0f && truck->transform().position() != start) movedAt = now;
        return movedAt > 0.0f;
    });
    // Delayed calls land on frame boundaries, so a delay may end up to one frame late. The timing
    // checks in the other tests allow the same kDt plus a little rounding.
    EXPECT_NEAR(startGameAt - pressedAt, 0.5f, kDt + 1e-4f) << "DoStartGame comes 0.5 s after the press";
    EXPECT_NEAR(unblockedAt, startGameAt, 1e-4f) << "unblocked when the play screen shows";
    EXPECT_NEAR(playingAt - startGameAt, 0.5f, kDt + 1e-4f);
    EXPECT_GE(movedAt - pressedAt, 1.0f - 1e-4f);
    EXPECT_LE(movedAt - playingAt, 2 * kDt + 1e-4f);
    EXPECT_EQ(truck->state, Vehicle::State::Driving);
    // A recorded call holds the kind of event, the level and the score.
    EXPECT_EQ(RecordingNetwork::levelEvents, (std::vector{Call(LevelEventType::Start, 1, 0)}));
    EXPECT_TRUE(screens->playUI->visible());
    EXPECT_EQ(screens->playUI->levelText->text(), "LEVEL 1");
    EXPECT_FLOAT_EQ(screens->playUI->tutorial->canvasGroup->alpha(), 1.0f);
    EXPECT_FALSE(screens->homeUI->gameObject().activeSelf()) << "faded out over 0.2 s";
}

// The first sound and the white tint come with the event itself, and the play screen is gone a
// frame later. The second sound, the complete screen, the report and the unblocking wait for the
// full second.
TEST_F(CommandsTest, ClearedShowsTheCompleteScreenOneSecondLaterWithTheScore) {
    MakeGame(3);
    PlayToDriving();
    game->score = 300;
    const float clearedAt = engine::Time::time();
    GameController::Events::OnGameCleared.Invoke();
    EXPECT_EQ(game->state, State::Cleared);
    EXPECT_EQ(Played(), (std::vector<std::string>{"Toure"}));
    EXPECT_TRUE(screens->tintUI->gameObject().activeSelf());
    EXPECT_NEAR(screens->tintUI->alpha(), 0.6f, 1e-5f);
    EXPECT_EQ(screens->tintUI->gameObject().GetComponent<engine::Image>()->color, engine::Color(1, 1, 1, 1));
    Frames(1, kDt);
    EXPECT_FALSE(screens->playUI->gameObject().activeSelf());
    EXPECT_TRUE(screens->isBlocked());
    const float shownAt = RunUntil([&] { return PlayedCount("Panpare") == 1; });
    EXPECT_NEAR(shownAt - clearedAt, 1.0f, kDt + 1e-4f);
    EXPECT_FALSE(screens->isBlocked());
    EXPECT_EQ(screens->completeUI->levelText->text(), "LEVEL 1");
    EXPECT_EQ(Played(), (std::vector<std::string>{"Toure", "Panpare"}));
    EXPECT_EQ(RecordingNetwork::levelEvents,
              (std::vector{Call(LevelEventType::Start, 1, 0), Call(LevelEventType::Complete, 1, 300)}));
    // The shown score counts up from 0 to the run's score.
    EXPECT_EQ(screens->completeUI->scoreText->text(), "0");
    // Long enough for the counter, which still shows 0 when the screen appears, to reach 300.
    RunFor(1.5f);
    EXPECT_EQ(screens->completeUI->scoreText->text(), "300");
}

// A second clear does not cancel the first, so both sequences run to their end, 0.3 s apart. The
// score is taken when the event is raised: the first report comes at 1.0 s, when the score is
// already 100, and still carries 0.
TEST_F(CommandsTest, ClearedTwiceRunsTwice) {
    MakeGame(2);
    PlayToDriving();
    GameController::Events::OnGameCleared.Invoke();
    RunFor(0.3f);
    game->score = 100;
    GameController::Events::OnGameCleared.Invoke();
    // Runs to 1.5 s after the first event, past the second sequence's end at 1.3 s.
    RunFor(1.2f);
    EXPECT_EQ(RecordingNetwork::levelEvents,
              (std::vector{Call(LevelEventType::Start, 1, 0), Call(LevelEventType::Complete, 1, 0),
                           Call(LevelEventType::Complete, 1, 100)}));
    EXPECT_EQ(PlayedCount("Toure"), 2);
    EXPECT_EQ(PlayedCount("Panpare"), 2);
}

// The same one second wait as after a clear, but with a red tint, a camera shake and a Fail
// report. The state, tint and shake are checked before a frame has run, so they must be set inside
// the event call.
TEST_F(CommandsTest, DiedWhilePlayingFlashesShakesAndShowsTheFailScreenWithDoong) {
    MakeGame(2);
    PlayToDriving();
    game->score = 200;
    const float diedAt = engine::Time::time();
    GameController::Events::OnDied.Invoke();
    EXPECT_EQ(game->state, State::Died);
    EXPECT_TRUE(screens->isBlocked());
    EXPECT_EQ(screens->tintUI->gameObject().GetComponent<engine::Image>()->color, engine::Color(1, 0, 0, 1));
    EXPECT_NEAR(screens->tintUI->alpha(), 0.6f, 1e-5f);
    EXPECT_NEAR(game->gameCamera->ShakeIntensity(), 0.2f, 1e-5f);
    // Taken before the next frame so that the shaken position can be compared with it. The shake
    // may change x, but y and z must stay exactly equal.
    const engine::Vector3 rest = game->gameCamera->transform().localPosition();
    Frames(5, kDt);
    EXPECT_FALSE(screens->playUI->gameObject().activeSelf());
    const engine::Vector3 shaken = game->gameCamera->transform().localPosition();
    EXPECT_EQ(shaken.y, rest.y) << "horizontal only";
    EXPECT_EQ(shaken.z, rest.z);
    EXPECT_LT(game->gameCamera->ShakeIntensity(), 0.2f);
    EXPECT_EQ(truck->state, Vehicle::State::Driving) << "the died sequence leaves the truck alone";
    EXPECT_EQ(PlayedCount("Doong"), 0);
    // Waits on the screen itself, so that the sound, the report and the unblocking are checked on
    // the frame it appears.
    const float shownAt = RunUntil([&] { return screens->faiUI->gameObject().activeSelf(); });
    EXPECT_NEAR(shownAt - diedAt, 1.0f, kDt + 1e-4f);
    EXPECT_EQ(PlayedCount("Doong"), 1);
    EXPECT_FALSE(screens->isBlocked());
    EXPECT_EQ(screens->faiUI->levelText->text(), "LEVEL 1");
    EXPECT_EQ(RecordingNetwork::levelEvents,
              (std::vector{Call(LevelEventType::Start, 1, 0), Call(LevelEventType::Fail, 1, 200)}));
}

// OnDied counts only in State::Playing. The loop forces the other states directly and expects no
// change of state, report, sound, screen or blocker.
TEST_F(CommandsTest, DiedOutsidePlayingDoesNothingAtAll) {
    for (State state : {State::None, State::Home, State::Cleared, State::Died}) {
        SCOPED_TRACE(static_cast<int>(state));
        // Each case gets a new engine, so reports or delayed calls of the previous one cannot leak
        // into it.
        ResetEngine();
        MakeGame(2);
        game->state = state;
        const bool blocked = screens->isBlocked();
        GameController::Events::OnDied.Invoke();
        // Longer than the one second after which a fail screen would show, so a sequence started
        // by mistake would be caught.
        RunFor(1.2f);
        EXPECT_EQ(game->state, state);
        EXPECT_TRUE(RecordingNetwork::levelEvents.empty());
        EXPECT_EQ(screens->isBlocked(), blocked);
        EXPECT_FALSE(screens->faiUI->gameObject().activeSelf());
        EXPECT_EQ(PlayedCount("Doong"), 0);
    }
}

// Retry after a death stays on level 2. Continue after a clear goes from 2 to 3, and from 3, the
// last of the three levels, back to 1.
TEST_F(CommandsTest, RetryKeepsTheLevelAndContinueAdvancesIt) {
    struct Case {
        bool died;
        int levelBefore;
        int levelAfter;
    } cases[] = {{true, 2, 2}, {false, 2, 3}, {false, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.died) + " " + std::to_string(c.levelBefore));
        ResetEngine();
        MakeGame(3);
        // The level is written after the game is built, so reset and home are raised again to
        // start the run from it.
        record().level = c.levelBefore;
        GameController::Events::DoReset.Invoke();
        GameController::Events::DoStartHome.Invoke();
        RunFor(0.6f);
        PlayToDriving();
        if (c.died)
            GameController::Events::OnDied.Invoke();
        else
            GameController::Events::OnGameCleared.Invoke();
        // Past the one second wait, so the fail or complete screen is up when its button is
        // pressed.
        RunFor(1.1f);
        const float pressedAt = engine::Time::time();
        (c.died ? FailUI::Events::OnRetryButtonClicked : CompleteUI::Events::OnContinueButtonClicked).Invoke();
        EXPECT_TRUE(screens->isBlocked());
        const float homeAt = RunUntil([&] { return game->state == State::Home; });
        // Retry reaches home after 0.2 s and continue after 0.5 s. The blocker stays on for 0.5 s
        // more in both cases, which makes 0.7 s and 1.0 s in total.
        EXPECT_NEAR(homeAt - pressedAt, c.died ? 0.2f : 0.5f, kDt + 1e-4f);
        const float unblockedAt = RunUntil([&] { return !screens->isBlocked(); });
        EXPECT_NEAR(unblockedAt - homeAt, 0.5f, kDt + 1e-4f);
        EXPECT_EQ(record().level, c.levelAfter);
        EXPECT_EQ(screens->homeUI->levelText->text(), "LEVEL " + std::to_string(c.levelAfter));
        EXPECT_EQ(LevelName(game), "Level" + std::to_string(c.levelAfter));
        EXPECT_EQ(truck->state, Vehicle::State::Idle);
        EXPECT_LT(screens->faderUI->alpha(), 1e-4f) << "the fader has cleared";
    }
}

// The blocker is switched on as each transition starts and off when the next screen is ready.
TEST_F(CommandsTest, TheBlockerIsOnDuringEveryTransition) {
    MakeGame(2);
    struct Step {
        const char* name;
        std::function<void()> raise;
        float readyAfter;  // seconds from the raise until the blocker goes off
    };
    // The order matters, since each step starts from the screen the previous one left: died leads
    // to the fail screen that retry needs, and cleared to the complete screen that continue needs.
    const Step steps[] = {
        {"play", [] { HomeUI::Events::OnPlayButtonClicked.Invoke(); }, 0.5f},
        {"died", [] { GameController::Events::OnDied.Invoke(); }, 1.0f},
        {"retry", [] { FailUI::Events::OnRetryButtonClicked.Invoke(); }, 0.7f},
        {"play again", [] { HomeUI::Events::OnPlayButtonClicked.Invoke(); }, 0.5f},
        {"cleared", [] { GameController::Events::OnGameCleared.Invoke(); }, 1.0f},
        {"continue", [] { CompleteUI::Events::OnContinueButtonClicked.Invoke(); }, 1.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_FALSE(screens->isBlocked());
        // After a play press the blocker goes off half a second before the state becomes Playing.
        // A death raised in that gap would be ignored, so the test waits 0.6 s first.
        if (std::string(step.name) == "cleared" || std::string(step.name) == "died") RunFor(0.6f);  // into Playing
        const float raisedAt = engine::Time::time();
        step.raise();
        // No frame has run since the raise, so the blocker must go on within the event call and
        // leave no moment for a second press.
        EXPECT_TRUE(screens->isBlocked());
        const float offAt = RunUntil([&] { return !screens->isBlocked(); });
        EXPECT_NEAR(offAt - raisedAt, step.readyAfter, kDt + 1e-4f);
    }
}

// Releasing puts the truck in Shoot and leaves a delayed call to end that state after 0.05 s.
// Dying on the same frame drops that call, so the truck is still in Shoot after ten times the
// delay.
TEST_F(CommandsTest, EveryTransitionCancelsTheTruckReArm) {
    MakeGame(2);
    PlayToDriving();
    truck->OnPressed();
    truck->OnReleased();
    ASSERT_EQ(truck->state, Vehicle::State::Shoot);
    GameController::Events::OnDied.Invoke();  // within the 0.05 s
    RunFor(0.5f);
    EXPECT_EQ(truck->state, Vehicle::State::Shoot) << "the re-arm was cancelled";
}

// The ribbons start a tenth of a second after the complete screen shows, through a delayed call
// that the continue press cancels. The run without a press is the control: it shows that they do
// start when left alone.
TEST_F(CommandsTest, AContinueWithinATenthOfASecondCancelsTheRibbons) {
    for (bool pressEarly : {false, true}) {
        SCOPED_TRACE(pressEarly);
        ResetEngine();
        MakeGame(2);
        GameController::Events::OnGameCleared.Invoke();
        RunUntil([&] { return screens->completeUI->gameObject().activeSelf(); });
        engine::ParticleSystem* ribbons = screens->completeUI->ribbonFallingEffect.get();
        if (pressEarly) CompleteUI::Events::OnContinueButtonClicked.Invoke();
        // Past the 0.1 s delay, yet well before the 0.5 s at which continue goes home.
        RunFor(0.2f);
        EXPECT_EQ(ribbons->isPlaying(), !pressEarly);
    }
}

TEST_F(CommandsTest, DoContinueGameDoesNothing) {
    MakeGame(2);
    // One subscriber shows that the event is heard and that its handler was added once. The lack
    // of any effect is therefore the handler's own behaviour.
    const std::size_t subscribers = GameController::Events::DoContinueGame.size();
    EXPECT_EQ(subscribers, 1u);
    GameController::Events::DoContinueGame.Invoke();
    RunFor(0.5f);
    EXPECT_EQ(game->state, State::Home);
    EXPECT_EQ(log.Errors(), 0);
}

}  // namespace

namespace {

using gametest::GameFixture;
using gametest::kDt;

class CommandsResetTest : public GameFixture {};

// The reset works in stages. The blocker and State::None are set within the call, the packages are
// gone after one frame, and the level is exchanged after the second. No screen is showing by then;
// DoStartHome is a separate event.
TEST_F(CommandsResetTest, TheResetDestroysEveryPackageAndRebuildsTheLevel) {
    MakeGame(2);
    PlayToDriving();
    for (int shot = 0; shot < 3; ++shot) {
        truck->OnPressed();
        truck->OnReleased();
        // Twice the 0.05 s re-arm delay, so each press finds the truck ready and the three rounds
        // leave three packages.
        RunFor(0.1f);
    }
    ASSERT_EQ(engine::FindObjectsOfType<Package>().size(), 3u);
    // This reference turns false once its level is destroyed, which lets the test tell on which
    // frame that happens.
    engine::Ref<Level> old = game->currentLevel;
    GameController::Events::DoReset.Invoke();
    EXPECT_TRUE(screens->isBlocked());
    EXPECT_EQ(game->state, GameController::State::None);
    Frames(1, kDt);
    EXPECT_TRUE(engine::FindObjectsOfType<Package>().empty());
    EXPECT_TRUE(old) << "the level is replaced only at the end of the next frame";
    Frames(1, kDt);
    EXPECT_FALSE(old);
    EXPECT_TRUE(game->currentLevel);
    for (const auto& screen : screens->screens()) EXPECT_FALSE(screen->gameObject().activeSelf());
}

}  // namespace
