// The autoplay bot plays the real main scene in-process: whole levels with
// every receiver reached, the continue after the last level, a retry after a
// fail. Every level played through is in BotRulesTest.

#include <cstdio>

#include "BotFixture.h"
#include "LevelStart.h"
#include "Scripts/LevelHint.h"
#include "Scripts/PlayUI.h"
#include "engine/assets/Assets.h"
#include "Scripts/HomeUI.h"
#include "Scripts/UIHolder.h"
#include "engine/ui/TextLabel.h"

namespace {

using State = GameController::State;

class AutoPlayTest : public BotFixture {
protected:
    struct LevelResult {
        int level = 0;
        GoalCount goals;
        int score = 0;
        long frames = 0;  // from the press on play to the clear
    };

    // Plays from wherever the game is to the next clear: the result, or a
    // level of 0 when no clear came within the limit.
    LevelResult PlayToClear(long limit = 4000) {
        LevelResult result;
        long started = -1;
        long frame = 0;
        RunUntil(
            [&] {
                ++frame;
                if (started < 0 && Game().state == State::Playing) started = frame;
                return started >= 0 && Game().state == State::Cleared;
            },
            limit);
        if (started < 0 || Game().state != State::Cleared) return result;
        result.level = Game().playerData()->level;
        result.goals = CountGoals();
        result.score = Game().score;
        result.frames = frame - started;
        return result;
    }

    static void Report(const LevelResult& r) {
        std::printf("[bot] level %d: goals %d/%d, score %d, %ld frames of play\n", r.level, r.goals.reached,
                    r.goals.total, r.score, r.frames);
    }
};

TEST_F(AutoPlayTest, PlaysLevelOneWithEveryReceiverReached) {
    const LevelResult r = PlayToClear();
    ASSERT_EQ(r.level, 1) << "level 1 was not cleared";
    Report(r);
    EXPECT_GT(r.goals.total, 0);
    EXPECT_EQ(r.goals.reached, r.goals.total);
    EXPECT_EQ(r.score, 100 * r.goals.total);
    EXPECT_EQ(CompleteEvents(1, r.score), 1) << "one complete progression line with the score";
    EXPECT_GE(bot.shots(), r.goals.total);
    EXPECT_FALSE(bot.pointerDown());
}

TEST_F(AutoPlayTest, ALevelThatBringsAnElementShowsItsHintAsItStartsAndAnotherTheStandardOne) {
    using Framework::GameText::GameTextSet;
    const auto text = [](const char* set) { return engine::Assets::DataAs<GameTextSet>(set).English; };
    const struct {
        int level;
        std::string says;
    } cases[] = {{2, text("Texts/Game/HintPedestrian")}, {1, text("Texts/Game/Hint")}, {9, text("Texts/Game/HintCrossing")}};
    const LevelHint* hint = UIHolder::Instance()->playUI->gameObject().GetComponentInChildren<LevelHint>(true);
    ASSERT_NE(hint, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        RunUntil([] { return Game().state == State::Home && Game().currentLevel.get(); }, 1000);
        ASSERT_EQ(Game().state, State::Home);
        LevelStart start(c.level);
        std::string error;
        ASSERT_TRUE(start.Step(error)) << error;
        RunUntil([] { return Game().state == State::Playing; }, 1000);
        ASSERT_EQ(Game().state, State::Playing);
        EXPECT_EQ(hint->label->text(), c.says);
        EXPECT_EQ(hint->texts->gameTextSet.get(), Game().currentLevel->hint ? Game().currentLevel->hint.get()
                                                                              : hint->standard.get())
            << "the line stays in the language the player picks";
        Raise(GameController::Events::OnDied);  // on to the next case: retry goes home
    }
}

TEST_F(AutoPlayTest, ContinueAfterTheLastLevelWrapsToTheFirst) {
    // One level in the list: level 1 is also the last.
    RunUntil([] { return Game().state == State::Home; }, 200);
    ASSERT_EQ(Game().state, State::Home);
    Game().levels.resize(1);

    const LevelResult r = PlayToClear();
    ASSERT_EQ(r.level, 1);
    const Level* first = Game().currentLevel.get();
    RunUntil([] { return Game().state == State::Home; }, 500);
    ASSERT_EQ(Game().state, State::Home) << "the bot pressed continue";
    EXPECT_EQ(Game().playerData()->level, 1);
    RunUntil([&] { return Game().currentLevel.get() && Game().currentLevel.get() != first; }, 10);
    ASSERT_NE(Game().currentLevel.get(), nullptr);
    EXPECT_NE(Game().currentLevel.get(), first) << "a fresh copy of level 1";
    EXPECT_EQ(CountGoals().reached, 0);
    EXPECT_EQ(UIHolder::Instance()->homeUI->levelText->text(), "LEVEL 1");
}

TEST_F(AutoPlayTest, AfterAFailTheBotRetriesTheSameLevel) {
    // Nothing in the levels fails a run; the hook is raised as a failure would.
    RunUntil([] { return Game().state == State::Playing; }, 500);
    ASSERT_EQ(Game().state, State::Playing);
    RunUntil([] { return false; }, 100);
    Raise(GameController::Events::OnDied);
    ASSERT_EQ(Game().state, State::Died);
    RunUntil([] { return Game().state == State::Home; }, 500);
    ASSERT_EQ(Game().state, State::Home) << "the bot pressed retry";
    EXPECT_EQ(Game().playerData()->level, 1);
    const LevelResult r = PlayToClear();
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.goals.reached, r.goals.total);
}

}  // namespace
