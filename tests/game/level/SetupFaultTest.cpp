// A missing singleton or authored reference is a set-up fault: one error
// line naming the component and its object; only that step ends; the frame
// loop goes on.

#include "GameTestSupport.h"
#include "Scripts/Goal.h"

namespace {

using gametest::GameFixture;
using gametest::kDt;

// Each test builds a level with one piece left out and then plays on, checking both the error line
// and the behaviour that has to survive it.
class SetupFaultTest : public GameFixture {
protected:
    // The one error line logged since the last Clear, or a failure.
    std::string OnlyError() const {
        std::vector<std::string> errors;
        for (const auto& l : log.lines)
            if (l.type == engine::LogType::Error) errors.push_back(l.text);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a string.
        EXPECT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        // With no error at all the caller gets an empty string, so its own text checks fail as
        // well instead of reading from an empty vector.
        return errors.empty() ? "" : errors.front();
    }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(SetupFaultTest, ATruckWithoutAnInputManagerCannotAimButStillDrives) {
    MakeSounds();
    truck = MakeTruck();
    // The truck starts in this frame and finds no input manager, which is where the single error
    // comes from.
    Frames(1, kDt);
    const std::string error = OnlyError();
    EXPECT_TRUE(Has(error, "[Vehicle]") && Has(error, "InputManager") && Has(error, "'Truck'")) << error;
    // Set by hand, as there is no controller here to start a game.
    truck->state = Vehicle::State::Driving;
    const float x = truck->transform().position().x;
    Frames(5, kDt);
    EXPECT_GT(truck->transform().position().x, x);
    // Still one after five more frames: the fault is reported at the start and not again in each
    // frame.
    EXPECT_EQ(log.Errors(), 1);
}

TEST_F(SetupFaultTest, ATruckWithoutItsPackageTemplateFiresNothingAndReArms) {
    MakeInput();
    MakeSounds();
    truck = MakeTruck();
    Frames(1, kDt);
    // Removed only after the start frame, and the log is cleared next, so the error checked below
    // can come from the shot alone.
    truck->packagePrefab = nullptr;
    log.Clear();
    truck->state = Vehicle::State::Driving;
    truck->OnPressed();
    truck->OnReleased();
    const std::string error = OnlyError();
    EXPECT_TRUE(Has(error, "[Vehicle]") && Has(error, "package template") && Has(error, "'Truck'")) << error;
    EXPECT_TRUE(engine::FindObjectsOfType<Package>().empty());
    // Enough for the re-arm delay of about 0.05 s, which has to run although nothing was fired.
    RunFor(0.1f);
    EXPECT_EQ(truck->state, Vehicle::State::Driving);
}

TEST_F(SetupFaultTest, AGoalWithoutAGameControllerCatchesButScoresNothing) {
    MakeSounds();
    engine::GameObject* goalObject = MakeFromTemplate("Goal", engine::Vector3(0.0f));
    MakeFromTemplate("Package", engine::Vector3(0.0f, 3.0f, 0.0f));
    // Time for the parcel to fall the 3 units and be caught; the missing controller is noticed
    // when the catch is to be scored.
    RunFor(1.5f);
    Goal* goal = goalObject->GetComponent<Goal>();
    EXPECT_TRUE(goal->reached());
    EXPECT_TRUE(goal->nice->gameObject().activeSelf());
    const std::string error = OnlyError();
    EXPECT_TRUE(Has(error, "[Goal]") && Has(error, "GameController") && Has(error, "'Goal'")) << error;
}

// One event a command listens to, with the tag its error line must carry. The event is held by
// address because Invoke has to reach the shared event the commands subscribed to.
struct HookCase {
    const char* name;
    engine::Event<>* hook;
    const char* command;  // the class named in the error line
};

const HookCase kHooks[] = {
    {"launched", &Framework::Components::Game::GameControllerBase::Events::OnGameLaunched, "[OnGameLaunched]"},
    {"reset", &GameController::Events::DoReset, "[DoReset]"},
    {"home", &GameController::Events::DoStartHome, "[DoStartHome]"},
    {"play", &HomeUI::Events::OnPlayButtonClicked, "[OnPlayButtonClicked]"},
    {"start", &GameController::Events::DoStartGame, "[DoStartGame]"},
    {"cleared", &GameController::Events::OnGameCleared, "[OnGameCleared]"},
    {"died", &GameController::Events::OnDied, "[OnDied]"},
    {"continue", &CompleteUI::Events::OnContinueButtonClicked, "[OnContinueButtonClicked]"},
    {"retry", &FailUI::Events::OnRetryButtonClicked, "[OnRetryButtonClicked]"},
};

TEST_F(SetupFaultTest, ACommandWithoutAGameControllerLogsOneLineAndEnds) {
    MakeStore();
    MakeCommands();
    // The commands need a frame to start before an event is raised; whatever that frame logs is
    // cleared in the loop.
    Frames(1, kDt);
    for (const HookCase& c : kHooks) {
        SCOPED_TRACE(c.name);
        log.Clear();
        c.hook->Invoke();
        // 40 frames are 0.8 s, which leaves room for delayed steps, so a late second error line
        // would be counted too.
        Frames(40, kDt);
        const std::string error = OnlyError();
        EXPECT_TRUE(Has(error, c.command) && Has(error, "No GameController") && Has(error, "'Commands'")) << error;
    }
}

TEST_F(SetupFaultTest, ACommandWithoutAUIHolderLogsOneLineForEachStep) {
    MakeStore();
    MakeSounds();
    MakeAnalytics();
    truck = MakeTruck();
    MakeCommands();
    game = MakeController(truck, nullptr, 2);
    Frames(40, kDt);  // the launch itself runs into the fault
    for (const HookCase& c : kHooks) {
        SCOPED_TRACE(c.name);
        // The state is set anew for each case, because the command run before may have changed it.
        game->state = GameController::State::Playing;  // so that the died command gets as far as the screens
        log.Clear();
        c.hook->Invoke();
        Frames(40, kDt);
        std::vector<std::string> errors;
        for (const auto& l : log.lines)
            if (l.type == engine::LogType::Error) errors.push_back(l.text);
        // The launch raises the reset and the home commands, each of which stops on its own.
        const std::size_t expected = std::string(c.name) == "launched" ? 3u : 1u;
        // ASSERT, since the checks that follow read the last element and an empty vector has none.
        ASSERT_EQ(errors.size(), expected) << ::testing::PrintToString(errors);
        // The last line is the one examined; for the launch it is the third of three.
        EXPECT_TRUE(Has(errors.back(), "no UIHolder") && Has(errors.back(), "'Commands'")) << errors.back();
        bool named = false;
        // The line naming the command may stand anywhere in the list, because during the launch
        // the commands it raises log their own lines beside it.
        for (const std::string& e : errors) named = named || Has(e, c.command);
        EXPECT_TRUE(named) << ::testing::PrintToString(errors);
    }
}

}  // namespace
