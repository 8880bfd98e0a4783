// The game controller: level copies, reset, and the state rules of the loop.

#include <limits>

#include "GameTestSupport.h"
#include "engine/physics/Collider.h"

namespace {

using gametest::GameFixture;
using gametest::kDt;
using gametest::RecordingNetwork;
using State = GameController::State;

// Most of these tests raise the static hooks that the buttons, the truck or the finish line would
// raise, and then let frames run so that the commands and the controller's routines can answer.
// Where a test wants one step alone, it calls the controller's own method, such as Reset or
// LoadLevel.
class GameControllerTest : public GameFixture {};

TEST_F(GameControllerTest, LaunchShowsHomeWithLevelOneAndCopiesItsTemplate) {
    MakeGame(3);
    EXPECT_EQ(game->state, State::Home);
    EXPECT_EQ(LevelName(game), "Level1");
    EXPECT_EQ(screens->homeUI->levelText->text(), "LEVEL 1");
    // The copy moves itself so that its start marker lies at the origin, and hides the marker.
    const engine::Transform& copy = game->currentLevel->transform();
    // The marker of template 1 sits at x 4, so the copy lies at x -4. Its z stays 0 although the
    // marker's own z is 2.
    EXPECT_NEAR(copy.position().x, -4.0f, 1e-5f);
    EXPECT_NEAR(copy.position().z, 0.0f, 1e-5f);
    EXPECT_FALSE(game->currentLevel->startPosition->gameObject().activeSelf());
    // Three templates exist by now, yet one Level is found: the detached templates do not count as
    // objects of the world.
    EXPECT_EQ(engine::FindObjectsOfType<Level>().size(), 1u);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(GameControllerTest, AStoredLevelFiveStillStartsAtLevelOne) {
    // Written before MakeStore, because the store reads the preferences when it is made; the check
    // below proves that the 5 did arrive. The pieces are made one by one, so that this check comes
    // before the controller can launch and change the record.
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
    // The launch overwrites the record itself, so the stored 5 is gone from the live data and not
    // just ignored when the level is chosen.
    EXPECT_EQ(record().level, 1);
    EXPECT_EQ(LevelName(game), "Level1");
    EXPECT_EQ(screens->homeUI->levelText->text(), "LEVEL 1");
}

TEST_F(GameControllerTest, ClearingTheLastOfThreeLevelsAndContinuingLoadsLevelOne) {
    MakeGame(3);
    // The record decides which level is loaded next, so setting it and then resetting and starting
    // home jumps to level 3 without playing the first two.
    record().level = 3;
    GameController::Events::DoReset.Invoke();
    GameController::Events::DoStartHome.Invoke();
    // The old copy goes at the end of a frame and the new one follows, so the level can't be
    // checked right after the hooks.
    Frames(3, kDt);
    ASSERT_EQ(LevelName(game), "Level3");
    GameController::Events::OnGameCleared.Invoke();
    // Long enough for the cleared sequence to bring up the complete screen before the continue
    // hook is raised, as a player would have to wait.
    RunFor(1.1f);
    CompleteUI::Events::OnContinueButtonClicked.Invoke();
    RunFor(0.6f);
    // After level 3 the next number would be 4, which is past the three levels, so the record
    // wraps to 1.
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
    // The camera rides along as a child of the truck. The checks after the clear and after the
    // reset mean something only if this holds at the start.
    ASSERT_EQ(camera.parent(), &truck->transform());
    PlayToDriving();
    RunFor(0.5f);
    GameController::Events::OnGameCleared.Invoke();
    EXPECT_EQ(camera.parent(), nullptr) << "the camera stays behind";
    const engine::Vector3 cameraWorld = camera.position();
    RunFor(0.5f);
    EXPECT_EQ(camera.position(), cameraWorld);
    EXPECT_GT(truck->transform().position().x, truckStart.x + 2.0f) << "the truck drives on";

    // Called directly and not through the DoReset hook, with no start of home after it, so the
    // state stays None and the values below are those the reset itself leaves.
    game->Reset();
    EXPECT_EQ(game->state, State::None);
    EXPECT_EQ(game->score, 0);
    EXPECT_EQ(truck->state, Vehicle::State::Idle);
    EXPECT_EQ(truck->transform().position(), truckStart);
    EXPECT_EQ(camera.parent(), &truck->transform());
    // Parent and local position are both compared: a camera put back under the truck with its
    // world position kept would pass the first check and fail this one.
    EXPECT_EQ(camera.localPosition(), cameraLocal);
    // A truck whose position was restored but which still had its speed would pass the check above
    // and move during these ten frames.
    RunFor(0.2f);
    EXPECT_EQ(truck->transform().position(), truckStart) << "standing still";
}

TEST_F(GameControllerTest, LoadLevelKeepsTheOldCopyUntilTheEndOfTheFrame) {
    MakeGame(3);
    // A Ref turns false when its object is destroyed, which the test needs after the next frame; a
    // plain pointer would dangle there.
    engine::Ref<Level> old = game->currentLevel;
    ASSERT_TRUE(old);
    record().level = 2;
    game->LoadLevel();
    EXPECT_EQ(game->currentLevel.get(), old.get());
    EXPECT_TRUE(old->gameObject().destroyRequested()) << "the old copy's destruction is ordered at once";
    // One frame is enough for both halves of the swap: the old copy is destroyed and the copy of
    // level 2 takes its place.
    Frames(1, kDt);
    EXPECT_FALSE(old);
    ASSERT_TRUE(game->currentLevel);
    EXPECT_EQ(LevelName(game), "Level2");
    EXPECT_NEAR(game->currentLevel->transform().position().x, -8.0f, 1e-5f);
}

TEST_F(GameControllerTest, ALevelOutsideTheListFailsAndCreatesNone) {
    // The valid numbers are 1 to 3. The cases take the nearest misses on both sides, 0 and 4, and
    // one further out on each.
    for (int level : {0, -1, 4, 99}) {
        SCOPED_TRACE(level);
        // Each number gets a fresh world and an empty log, so the single error expected below
        // can't be left over from the pass before.
        ResetEngine();
        log.Clear();
        MakeGame(3);
        record().level = level;
        game->LoadLevel();
        Frames(2, kDt);
        // The copy of level 1 from the launch is gone as well: the old level is given up before
        // the number is found to be bad.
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
    // Longer than the second or so that the cleared sequence takes, so a fail sequence started by
    // mistake would have time to show its screen, play its sound or send its event.
    RunFor(1.5f);
    EXPECT_EQ(game->state, State::Home);
    EXPECT_TRUE(RecordingNetwork::levelEvents.empty());
    EXPECT_FALSE(screens->isBlocked());
    EXPECT_FALSE(screens->faiUI->gameObject().activeSelf());
    EXPECT_FALSE(screens->tintUI->gameObject().activeSelf());
    EXPECT_TRUE(screens->homeUI->visible());
    EXPECT_EQ(PlayedCount("Doong"), 0);
}

// Unlike a death, a clear is accepted in the Home state too. Other tests rely on this when they
// raise the cleared hook without playing first.
TEST_F(GameControllerTest, ClearedAtHomeRunsTheWholeClearedSequence) {
    MakeGame(2);
    GameController::Events::OnGameCleared.Invoke();
    EXPECT_EQ(game->state, State::Cleared);
    EXPECT_EQ(truck->state, Vehicle::State::Finish);
    EXPECT_EQ(game->gameCamera->transform().parent(), nullptr);
    EXPECT_TRUE(screens->isBlocked());
    // The blocker is up from the moment of the clear and must be down again once the complete
    // screen shows, or its button could not be pressed.
    RunFor(1.05f);
    EXPECT_TRUE(screens->completeUI->gameObject().activeSelf());
    EXPECT_FALSE(screens->isBlocked());
    EXPECT_EQ(RecordingNetwork::levelEvents,
              (std::vector{gametest::Call(gametest::LevelEventType::Complete, 1, 0)}));
    EXPECT_EQ(PlayedCount("Toure"), 1);
    EXPECT_EQ(PlayedCount("Panpare"), 1);
}

TEST_F(GameControllerTest, ALevelWithoutAFinishIsAnErrorAtLoadThatNamesIt) {
    // Put together by hand because MakeController gives each of its levels a finish. The object
    // stays inactive until the list is filled.
    engine::GameObject* go = world().CreateGameObject("GameController");
    go->SetActive(false);
    auto* controller = go->AddComponent<GameController>();
    for (int n = 1; n <= 3; ++n) controller->levels.emplace_back(MakeLevelTemplate(n, n != 2)->GetComponent<Level>());
    // Activation alone triggers the check: no frame runs before the log is read.
    go->SetActive(true);
    ASSERT_EQ(log.Count("[GameController] Level 2 ('Level2') has no Finish: a run there could never be cleared."), 1)
        << ::testing::PrintToString(log.texts());
    // The count above matches one exact message; this one looks for the phrase in all lines, so a
    // complaint about level 1 or 3 in any wording that has it would raise the number.
    const auto noFinish = std::count_if(log.lines.begin(), log.lines.end(),
                                        [](const auto& line) { return line.text.find("no Finish") != std::string::npos; });
    EXPECT_EQ(noFinish, 1) << "levels 1 and 3 have theirs";
}

TEST_F(GameControllerTest, TwoFinishLinesClearTheLevelOnce) {
    MakeGame(2);
    // Set by hand to skip the tap and the start sequence; the truck need not really drive, since
    // the contacts are delivered by hand too.
    game->state = State::Playing;
    engine::GameObject* first = MakeFromTemplate("Finish", engine::Vector3(0.0f));
    engine::GameObject* second = MakeFromTemplate("Finish", engine::Vector3(3.0f, 0.0f, 0.0f));
    engine::Collider* body = truck->gameObject().GetComponentInChildren<engine::Collider>();
    // Preconditions of the two deliveries: the truck must have a collider, and it must carry the
    // tag of a vehicle.
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->CompareTag("Vehicle"));
    world().DeliverTrigger(*first, *body);
    RunFor(0.1f);
    world().DeliverTrigger(*second, *body);  // the truck drives on over the second line
    // Waits out the whole sequence, so that a second one started 0.1 s after the first would have
    // sent its event and played its sound as well.
    RunFor(1.5f);
    EXPECT_EQ(game->state, State::Cleared);
    EXPECT_EQ(RecordingNetwork::levelEvents,
              (std::vector{gametest::Call(gametest::LevelEventType::Complete, 1, 0)}));
    EXPECT_EQ(PlayedCount("Toure"), 1);
}

// The score stops at the largest int, with one warning a run, instead of wrapping.
TEST_F(GameControllerTest, TheScoreSaturatesInsteadOfWrapping) {
    MakeGame(1);
    constexpr int kMax = std::numeric_limits<int>::max();
    // Each case adds its points twice. In the second, two catches of 500 land exactly on the
    // limit, which is no overflow and gives no warning. In the third, the first catch would pass
    // the limit by 50 and warns, while the second is held silently. In the last, 1000000000 +
    // 2000000000 is already more than an int can hold.
    const struct {
        int score, points;
        int afterTwo;  // catches
        int warnings;
    } cases[] = {{0, 100, 200, 0}, {kMax - 1000, 500, kMax, 0}, {kMax - 50, 100, kMax, 1},
                 {kMax, 10000, kMax, 1}, {1000000000, 2000000000, kMax, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        // Starts a new run, which allows the warning again; without it the cases after the first
        // warning would count none. The score is set afterwards because Reset puts it to 0.
        game->Reset();
        log.Clear();
        game->score = c.score;
        game->AddScore(c.points);
        game->AddScore(c.points);
        EXPECT_EQ(game->score, c.afterTwo);
        // rfind from position 0 compared with 0 asks whether the line begins with this text.
        const auto warnings = std::count_if(log.lines.begin(), log.lines.end(), [](const auto& line) {
            return line.type == engine::LogType::Warning &&
                   line.text.rfind("[GameController] The score stops at 2147483647; ", 0) == 0;
        });
        EXPECT_EQ(warnings, c.warnings);
    }
}

}  // namespace
