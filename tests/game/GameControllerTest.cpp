// The game controller: level copies, reset, and the state rules of the loop.

#include "GameTestSupport.h"

namespace {

using gametest::GameFixture;
using gametest::kDt;
using gametest::RecordingNetwork;
using State = GameController::State;

class GameControllerTest : public GameFixture {};

TEST_F(GameControllerTest, LaunchShowsHomeWithLevelOneAndCopiesItsTemplate) {
    MakeGame(3);
    EXPECT_EQ(game->state, State::Home);
    EXPECT_EQ(LevelName(game), "Level1");
    EXPECT_EQ(screens->homeUI->levelText->text(), "LEVEL 1");
    // The copy moves itself so that its start marker lies at the origin, and hides the marker.
    const engine::Transform& copy = game->currentLevel->transform();
    // Marker 1 stands at (4, 0, 2) in its template, so x becomes -4. z is expected to stay 0: the
    // marker's own z of 2 does not move the copy.
    EXPECT_NEAR(copy.position().x, -4.0f, 1e-5f);
    EXPECT_NEAR(copy.position().z, 0.0f, 1e-5f);
    EXPECT_FALSE(game->currentLevel->startPosition->gameObject().activeSelf());
    // Three templates exist as well, but they are detached from the world, so the search counts
    // just the one copy.
    EXPECT_EQ(engine::FindObjectsOfType<Level>().size(), 1u);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(GameControllerTest, AStoredLevelFiveStillStartsAtLevelOne) {
    // Written before MakeStore so that the store finds it when it loads. Six levels are made
    // below, so level 5 would be valid and the start at level one cannot come from a range check.
    engine::PlayerPrefs::SetString("PlayerData", "{\"level\":5}");
    MakeStore();
    EXPECT_EQ(Framework::Managers::PlayerData::PlayerDataManager::Instance()->GetPlayerData<Data::PlayerData>()->level,
              5);
    MakeInput();
    truck = MakeTruck();
    screens = MakeScreens();
    MakeCommands();
    game = MakeController(truck, screens, 6);
    Frames(40, kDt);
    EXPECT_EQ(record().level, 1);
    EXPECT_EQ(LevelName(game), "Level1");
    EXPECT_EQ(screens->homeUI->levelText->text(), "LEVEL 1");
}

TEST_F(GameControllerTest, ClearingTheLastOfThreeLevelsAndContinuingLoadsLevelOne) {
    MakeGame(3);
    // Picks the last level by hand. The reset and the start of home then load it, and the three
    // frames cover the wait for the old copy's removal at the end of a frame.
    record().level = 3;
    GameController::Events::DoReset.Invoke();
    GameController::Events::DoStartHome.Invoke();
    Frames(3, kDt);
    ASSERT_EQ(LevelName(game), "Level3");
    GameController::Events::OnGameCleared.Invoke();
    // The complete screen comes up about a second after the clear, so its continue button is
    // raised only after that.
    RunFor(1.1f);
    CompleteUI::Events::OnContinueButtonClicked.Invoke();
    RunFor(0.6f);
    // Level 3 of 3 goes on to 1, not to 4, and the record itself holds the wrapped number.
    EXPECT_EQ(record().level, 1);
    EXPECT_EQ(LevelName(game), "Level1");
    EXPECT_EQ(screens->homeUI->levelText->text(), "LEVEL 1");
    EXPECT_EQ(game->state, State::Home);
    EXPECT_EQ(engine::FindObjectsOfType<Level>().size(), 1u) << "the old copy is gone";
}

TEST_F(GameControllerTest, ResetAfterAClearPutsCameraAndTruckBack) {
    MakeGame(2);
    engine::Transform& camera = game->gameCamera->transform();
    const engine::Vector3 truckStart = truck->transform().position();
    const engine::Vector3 cameraLocal = camera.localPosition();
    ASSERT_EQ(camera.parent(), &truck->transform());
    PlayToDriving();
    RunFor(0.5f);
    GameController::Events::OnGameCleared.Invoke();
    EXPECT_EQ(camera.parent(), nullptr) << "the camera stays behind";
    // Taken in world space: without a parent the camera's local position no longer refers to the
    // truck.
    const engine::Vector3 cameraWorld = camera.position();
    RunFor(0.5f);
    EXPECT_EQ(camera.position(), cameraWorld);
    EXPECT_GT(truck->transform().position().x, truckStart.x + 2.0f) << "the truck drives on";

    game->Reset();
    EXPECT_EQ(game->state, State::None);
    EXPECT_EQ(game->score, 0);
    EXPECT_EQ(truck->state, Vehicle::State::Idle);
    EXPECT_EQ(truck->transform().position(), truckStart);
    EXPECT_EQ(camera.parent(), &truck->transform());
    EXPECT_EQ(camera.localPosition(), cameraLocal);
    // Leftover movement would show only once frames run, so the position is checked a second time.
    RunFor(0.2f);
    EXPECT_EQ(truck->transform().position(), truckStart) << "standing still";
}

TEST_F(GameControllerTest, LoadLevelKeepsTheOldCopyUntilTheEndOfTheFrame) {
    MakeGame(3);
    // The Ref turns false once its object is destroyed, which the check after the frame relies on.
    // A plain pointer could not tell.
    engine::Ref<Level> old = game->currentLevel;
    ASSERT_TRUE(old);
    record().level = 2;
    game->LoadLevel();
    EXPECT_EQ(game->currentLevel.get(), old.get());
    EXPECT_TRUE(old->gameObject().destroyRequested()) << "the old copy's destruction is ordered at once";
    Frames(1, kDt);
    EXPECT_FALSE(old);
    ASSERT_TRUE(game->currentLevel);
    EXPECT_EQ(LevelName(game), "Level2");
    EXPECT_NEAR(game->currentLevel->transform().position().x, -8.0f, 1e-5f);
}

TEST_F(GameControllerTest, ALevelOutsideTheListFailsAndCreatesNone) {
    for (int level : {0, -1, 4, 99}) {
        SCOPED_TRACE(level);
        // SetUp runs once for the whole test, so each pass resets the engine and the log itself
        // before it builds a new game.
        ResetEngine();
        log.Clear();
        MakeGame(3);
        record().level = level;
        game->LoadLevel();
        Frames(2, kDt);
        // The old copy goes even though no new one can be made, so the game is left without a
        // level.
        EXPECT_FALSE(game->currentLevel);
        EXPECT_TRUE(engine::FindObjectsOfType<Level>().empty());
        ASSERT_EQ(log.Errors(), 1);
        EXPECT_NE(log.lines.back().text.find("outside the 3 levels"), std::string::npos) << log.lines.back().text;
        Frames(5, kDt);
        EXPECT_EQ(log.Errors(), 1) << "only that routine ends";
    }
}

TEST_F(GameControllerTest, DiedAtHomeChangesNothing) {
    MakeGame(2);
    ASSERT_EQ(game->state, State::Home);
    ASSERT_FALSE(screens->isBlocked());
    GameController::Events::OnDied.Invoke();
    // Gives a delayed sound, event or screen change time to show up, as a check right after the
    // Invoke would miss it.
    RunFor(1.5f);
    EXPECT_EQ(game->state, State::Home);
    EXPECT_TRUE(RecordingNetwork::levelEvents.empty());
    EXPECT_FALSE(screens->isBlocked());
    EXPECT_FALSE(screens->faiUI->gameObject().activeSelf());
    EXPECT_FALSE(screens->tintUI->gameObject().activeSelf());
    EXPECT_TRUE(screens->homeUI->visible());
    EXPECT_EQ(PlayedCount("Doong"), 0);
}

TEST_F(GameControllerTest, ClearedAtHomeRunsTheWholeClearedSequence) {
    MakeGame(2);
    GameController::Events::OnGameCleared.Invoke();
    // Unlike OnDied, this hook takes effect from Home too. State, truck, camera and blocker change
    // within the Invoke itself; the screen and the recorded event are checked after the wait.
    EXPECT_EQ(game->state, State::Cleared);
    EXPECT_EQ(truck->state, Vehicle::State::Finish);
    EXPECT_EQ(game->gameCamera->transform().parent(), nullptr);
    EXPECT_TRUE(screens->isBlocked());
    RunFor(1.05f);
    EXPECT_TRUE(screens->completeUI->gameObject().activeSelf());
    EXPECT_FALSE(screens->isBlocked());
    EXPECT_EQ(RecordingNetwork::levelEvents,
              (std::vector{gametest::Call(gametest::LevelEventType::Complete, 1, 0)}));
    EXPECT_EQ(PlayedCount("Toure"), 1);
    EXPECT_EQ(PlayedCount("Panpare"), 1);
}

}  // namespace
