// The rules of losing, played over the real main scene: a receiver out of
// reach shows its miss, hearts go for each plain receiver the truck's front
// passes empty (a bonus one costs nothing) and for each walker a parcel
// knocks down, the run is lost at none left and stays lost past the finish; the bot clears
// every level with hearts to spare, an idle bot loses level 1 and retries it,
// and a noisy bot repeats its run from its seed.

#include <algorithm>
#include <cstdio>
#include <functional>

#include "../../support/LogCapture.h"
#include "BotFixture.h"
#include "LevelStart.h"
#include "Scripts/LevelRules.h"
#include "Scripts/MissedSign.h"
#include "Scripts/Package.h"
#include "Scripts/Pedestrian.h"
#include "Scripts/PieceCatalogue.h"
#include "Scripts/PlayEvents.h"
#include "Scripts/UIHolder.h"
#include "Scripts/Vehicle.h"
#include "engine/loop/FrameLoop.h"
#include "engine/core/Transform.h"

namespace {

using State = GameController::State;

// Plays the main scene in-process and checks the rules of hearts, loss and clearing against what
// the game reports. SetUp hooks recorders onto the game's static events, the tests advance the
// world with RunUntil, and the recorded values are then compared with LevelRules, GameController
// and the analytics log. Most tests put in an idle bot, so that hearts go only through what the
// test arranges; the rest let the bot shoot. Changes to a level are made at home, before play
// begins, and pointers into a level hold only while that copy of it is loaded.
class BotRulesTest : public BotFixture {
protected:
    void SetUp() override {
        BotFixture::SetUp();
        // The recorders are cleared here and not only by their initialisers, because NoisyBotTest
        // calls SetUp repeatedly on one object and would otherwise carry shots from one run into
        // the next.
        heartsLost.clear();
        shotTargets.clear();
        diedRaised = clearedRaised = walkersHitByParcels = 0;
        longestFlight = lastShotAt = 0.0f;
        PlayEvents::OnHeartLost += heartLost_;
        PlayEvents::OnShot += shot_;
        GameController::Events::OnDied += died_;
        GameController::Events::OnGameCleared += cleared_;
        Pedestrian::OnKnockedDown += knocked_;
        PlayEvents::OnCatch += caught_;
    }
    // The events are static and the handlers capture this, so they must come off before the
    // fixture is destroyed. Taking them off before the base tears the scene down also keeps the
    // teardown out of the records.
    void TearDown() override {
        PlayEvents::OnHeartLost -= heartLost_;
        PlayEvents::OnShot -= shot_;
        GameController::Events::OnDied -= died_;
        GameController::Events::OnGameCleared -= cleared_;
        Pedestrian::OnKnockedDown -= knocked_;
        PlayEvents::OnCatch -= caught_;
        BotFixture::TearDown();
    }

    // The input hook calls the bot member through the fixture, so the replacement takes over from
    // the next frame without hooking anything again.
    void UseBot(AutoPlayer::Settings settings) { bot = AutoPlayer(settings); }
    static AutoPlayer::Settings Idle() {
        AutoPlayer::Settings s;
        s.idle = true;
        return s;
    }

    static LevelRules& Rules() { return *LevelRules::Instance(); }
    // Looked up afresh in the current level at each call, which must already be loaded. The tests
    // rely on the order: the front entry is the first receiver the truck comes to.
    static std::vector<Goal*> Goals() { return Game().currentLevel->gameObject().GetComponentsInChildren<Goal>(); }
    static std::vector<Pedestrian*> Walkers() {
        return Game().currentLevel->gameObject().GetComponentsInChildren<Pedestrian>();
    }

    // The publisher SDK's level calls: "call level score".
    std::vector<std::string> LevelCalls() const {
        std::vector<std::string> out;
        for (const auto& json : AnalyticsLines("vela.jsonl")) {
            const std::string call = json.value("call", "");
            if (call.rfind("level_", 0) == 0)
                out.push_back(call + " " + json["level"].dump() + " " + json["score"].dump());
        }
        return out;
    }

    // A parcel dropped from just above a point, as a shot landing there.
    static void DropParcelOn(engine::Vector3 point) {
        engine::GameObject* copy = engine::Instantiate(Game().vehicle->packagePrefab->gameObject());
        // From 1.2 units up at 6 units per second the parcel needs at most 0.2 s to reach the
        // point, 10 frames, well inside the 100 the callers allow.
        copy->transform().set_position(point + engine::Vector3(0.0f, 1.2f, 0.0f));
        copy->GetComponent<Package>()->rigidBody->set_velocity(engine::Vector3(0.0f, -6.0f, 0.0f));
    }

    // The hearts left after each loss, in order: a run lost from three hearts reads 2, 1, 0.
    std::vector<int> heartsLost;
    std::vector<engine::Vector2> shotTargets;  // the cross-hair at each shot
    int diedRaised = 0;
    int clearedRaised = 0;
    // Counts only knock-downs by an object that carries a Package; other causes are left out.
    int walkersHitByParcels = 0;
    float lastShotAt = 0.0f;
    float longestFlight = 0.0f;  // from a shot to the catch that follows it

private:
    // Handlers are members so that TearDown can remove the very ones SetUp added.
    engine::Event<int>::Handler heartLost_{[this](int left) { heartsLost.push_back(left); }};
    engine::Event<>::Handler shot_{[this] {
        shotTargets.push_back(Game().vehicle->targetPosition());
        lastShotAt = engine::Time::time();
    }};
    // Measures from the latest shot and keeps the longest time seen, to be held against
    // LANDING_GRACE at the end of the all-levels run.
    engine::Event<Goal&>::Handler caught_{
        [this](Goal&) { longestFlight = std::max(longestFlight, engine::Time::time() - lastShotAt); }};
    engine::Event<>::Handler died_{[this] { ++diedRaised; }};
    engine::Event<>::Handler cleared_{[this] { ++clearedRaised; }};
    decltype(Pedestrian::OnKnockedDown)::Handler knocked_{[this](Pedestrian&, engine::GameObject& by) {
        if (by.GetComponent<Package>()) ++walkersHitByParcels;
    }};
};

TEST_F(BotRulesTest, AReceiverOutOfReachIsMissedAndCostsItsHeartOnlyOnceTheTruckFrontPassesIt) {
    UseBot(Idle());
    RunUntil([] { return Game().state == State::Playing; }, 500);
    // RunUntil also returns when its limit runs out, so the state is asserted after the wait;
    // otherwise the test would go on in the wrong state.
    ASSERT_TRUE(Game().state == State::Playing);
    ASSERT_EQ(Rules().hearts(), Rules().maxHearts());
    ASSERT_EQ(Rules().maxHearts(), 3) << "a level's default";
    const std::vector<Goal*> goals = Goals();
    ASSERT_GT(goals.size(), 3u) << "more receivers than hearts";
    const Vehicle& truck = *Game().vehicle;
    auto count = [&](auto test) {
        int n = 0;
        for (Goal* goal : goals) n += test(goal->transform().position()) ? 1 : 0;
        return n;
    };
    // A negative distance ahead of the reach means the receiver can no longer be hit. That happens
    // well before the truck's front passes it, which is what the second count tracks.
    auto outOfReach = [&] { return count([&](engine::Vector3 at) { return truck.AheadOfReach(at) < 0.0f; }); };
    auto passed = [&] { return count([&](engine::Vector3 at) { return truck.PastFront(at) > 0.0f; }); };
    // Entry i of missedAt belongs to goals[i], and -1 means its sign has not been seen yet. lostAt
    // instead grows in the order the hearts go.
    std::vector<float> missedAt(goals.size(), -1.0f), lostAt;

    // The truck moves within the frame, before or after the rules look: a moment may come one frame late.
    int outBefore = outOfReach(), passedBefore = passed();
    long frames = 0;
    while (Game().state == State::Playing && frames++ < 3000) {
        // The length before the frame; if the list is longer afterwards, a heart went during this
        // frame.
        const std::size_t lost = heartsLost.size();
        engine::FrameLoop::Run(kDt);
        const float now = engine::Time::time();
        int signs = 0;
        for (std::size_t i = 0; i < goals.size(); ++i) {
            const MissedSign& sign = *goals[i]->GetComponent<MissedSign>();
            if (!sign.shown()) continue;
            ++signs;
            if (missedAt[i] < 0.0f) missedAt[i] = now;
        }
        const int outNow = outOfReach(), passedNow = passed();
        // The sign count must lie between the positions before and after the frame. If a third
        // receiver leaves the reach in this frame, both 2 and 3 signs pass, but 1 or 4 fail.
        ASSERT_GE(signs, outBefore) << "at " << now << " s";
        ASSERT_LE(signs, outNow) << "at " << now << " s";
        // Hearts lost so far, not hearts left: with 2 of 3 remaining this is 1. It is bounded by
        // the receivers passed, in the same way as the signs.
        const int hearts = Rules().maxHearts() - Rules().hearts();
        ASSERT_GE(hearts, passedBefore) << "at " << now << " s";
        ASSERT_LE(hearts, passedNow) << "at " << now << " s";
        // At most one time is noted per frame, so the three entries asserted below also mean that
        // the hearts went in three different frames.
        if (heartsLost.size() > lost) lostAt.push_back(now);
        outBefore = outNow;
        passedBefore = passedNow;
    }
    EXPECT_EQ(heartsLost, (std::vector<int>{2, 1, 0}));
    ASSERT_EQ(lostAt.size(), 3u);
    // The receivers the truck passed before the run was lost, the first three along the road.
    for (std::size_t i = 0; i < lostAt.size(); ++i) {
        SCOPED_TRACE(i);
        // The sign is up well before the heart goes: the reach ends about 7 units before the front.
        ASSERT_GE(missedAt[i], 0.0f);
        EXPECT_GT(lostAt[i] - missedAt[i], 2.0f);
        const MissedSign& sign = *goals[i]->GetComponent<MissedSign>();
        ASSERT_TRUE(sign.mark);
        EXPECT_TRUE(sign.mark->gameObject().activeInHierarchy()) << "the \"missed\" mark is up";
        EXPECT_NEAR(sign.mark->transform().localScale().x, sign.markScale, 1e-4f);
        // The arrow stopped bouncing, greyed and dropped.
        const engine::SpriteRenderer& arrow = *goals[i]->arrow;
        EXPECT_EQ(arrow.color, sign.arrowGrey);
        EXPECT_EQ(arrow.texture, sign.arrowTexture);
        EXPECT_NEAR(arrow.transform().localPosition().y, sign.dropHeight, 1e-4f);
    }
    EXPECT_EQ(Rules().hearts(), 0);
    EXPECT_EQ(Game().state, State::Died);
    EXPECT_EQ(diedRaised, 1);
    // No shot was fired, so every lost heart came from a receiver passed empty and none from a
    // walker hit by a parcel.
    EXPECT_EQ(bot.shots(), 0);
}

TEST_F(BotRulesTest, AnArrowBouncesUntilItsReceiverIsMissedAndThenLiesStill) {
    UseBot(Idle());
    RunUntil([] { return Game().state == State::Playing; }, 500);
    ASSERT_TRUE(Game().state == State::Playing);
    Goal& first = *Goals().front();
    const MissedSign& sign = *first.GetComponent<MissedSign>();
    std::vector<float> before, after;
    // Stops after 60 heights with the sign up, 1.2 s. The sign comes more than 2 s before the
    // heart goes, so the run is still in play by then.
    while (Game().state == State::Playing && after.size() < 60) {
        engine::FrameLoop::Run(kDt);
        (sign.shown() ? after : before).push_back(first.arrow->transform().localPosition().y);
        if (!sign.shown()) {
            ASSERT_NE(first.arrow->color, sign.arrowGrey) << "not grey before";
        }
    }
    ASSERT_GE(before.size(), 60u);
    ASSERT_EQ(after.size(), 60u);
    // The difference between highest and lowest point, so the check does not depend on where in
    // its bounce the arrow started.
    EXPECT_GT(*std::max_element(before.begin(), before.end()) - *std::min_element(before.begin(), before.end()), 0.3f)
        << "it bounces while the receiver can be reached";
    EXPECT_EQ(first.arrow->color, sign.arrowGrey);
    for (std::size_t i = 1; i < after.size(); ++i) EXPECT_LE(after[i], after[i - 1]) << "it only falls";
    // Compared exactly: the fall has to end on dropHeight itself, not merely come near it.
    EXPECT_EQ(after.back(), sign.dropHeight);
    EXPECT_EQ(after[after.size() - 2], after.back()) << "and then lies still";
    EXPECT_TRUE(heartsLost.empty()) << "the truck has not passed it yet";
}

TEST_F(BotRulesTest, AParcelThatStillLandsInAMissedReceiverCountsAndTakesTheMarkAway) {
    UseBot(Idle());
    RunUntil([] { return Game().state == State::Playing; }, 500);
    ASSERT_TRUE(Game().state == State::Playing);
    Goal& first = *Goals().front();
    const MissedSign& sign = *first.GetComponent<MissedSign>();
    RunUntil([&] { return sign.shown(); }, 1000);
    ASSERT_TRUE(sign.shown());
    ASSERT_TRUE(sign.mark->gameObject().activeInHierarchy());
    // Dropped only once the sign is up, so the catch comes after the miss and has to undo it.
    DropParcelOn(first.transform().position());
    RunUntil([&] { return first.reached(); }, 100);
    ASSERT_TRUE(first.reached());
    EXPECT_FALSE(sign.mark->gameObject().activeInHierarchy());
    EXPECT_EQ(Game().score, 100);
    // One unit beyond the front, so the moment at which an empty receiver would cost its heart is
    // already over.
    RunUntil([&] { return Game().vehicle->PastFront(first.transform().position()) > 1.0f; }, 1000);
    EXPECT_TRUE(heartsLost.empty()) << "a caught receiver costs nothing when the truck passes it";
}

TEST_F(BotRulesTest, ABonusReceiverLeftEmptyCostsNoHeartAndShowsNoMissedMark) {
    UseBot(Idle());
    RunUntil([] { return Game().state == State::Home && Game().currentLevel.get(); }, 500);
    ASSERT_TRUE(Game().state == State::Home && Game().currentLevel.get());
    Game().currentLevel->hearts = 10;  // enough to reach the finish without a shot
    // The second receiver, so that plain ones lie on both sides of it and the hearts must go on
    // falling after it.
    Goal& bonus = *Goals()[1];
    bonus.points = 300;  // as a bonus receiver's template has it, and its piece
    bonus.GetComponent<Piece>()->kind = "BonusGoal";
    const int plain = static_cast<int>(Goals().size()) - 1;
    EXPECT_EQ(LevelRules::PlainPoints(*Game().currentLevel), 100 * plain) << "the stars do not count on the bonus";
    RunUntil([] { return Game().state == State::Cleared; }, 3000);
    ASSERT_EQ(Game().state, State::Cleared);
    std::vector<int> expected;
    // One entry for each plain receiver. With three of them the bound is 10 - 1 - 3 = 6, so the
    // list is 9, 8, 7.
    for (int left = 9; left > 10 - 1 - plain; --left) expected.push_back(left);
    EXPECT_EQ(heartsLost, expected) << "the plain receivers, not the bonus";
    const MissedSign& sign = *bonus.GetComponent<MissedSign>();
    EXPECT_TRUE(sign.shown()) << "its arrow greys: it can no longer be had";
    EXPECT_EQ(bonus.arrow->color, sign.arrowGrey);
    // The sign and its mark are separate: the sign counts as shown and greys the arrow, while the
    // "missed" mark stays hidden for a bonus receiver.
    EXPECT_FALSE(sign.mark->gameObject().activeInHierarchy()) << "but nothing is lost";
}

TEST_F(BotRulesTest, AWalkerKnockedDownByAParcelCostsAHeartOnlyInPlay) {
    UseBot(Idle());
    RunUntil([] { return Game().state == State::Home; }, 500);
    ASSERT_TRUE(Game().state == State::Home);
    RunUntil([] { return Game().currentLevel.get() != nullptr; }, 50);
    ASSERT_TRUE(Game().currentLevel.get() != nullptr);
    std::vector<Pedestrian*> walkers = Walkers();
    // Two are needed, since the first is spent at home and a walker already down cannot show the
    // cost in play.
    ASSERT_GE(walkers.size(), 2u);

    // At home nothing is at stake: the walker falls, the hearts stay.
    DropParcelOn(walkers[0]->transform().position());
    RunUntil([&] { return walkers[0]->state == Pedestrian::State::Dead; }, 100);
    ASSERT_EQ(walkers[0]->state, Pedestrian::State::Dead);
    EXPECT_TRUE(heartsLost.empty());

    RunUntil([] { return Game().state == State::Playing; }, 500);
    ASSERT_TRUE(Game().state == State::Playing);
    ASSERT_TRUE(heartsLost.empty());
    DropParcelOn(walkers[1]->transform().position());
    RunUntil([&] { return walkers[1]->state == Pedestrian::State::Dead; }, 100);
    ASSERT_EQ(walkers[1]->state, Pedestrian::State::Dead);
    EXPECT_EQ(heartsLost, (std::vector<int>{2}));
    EXPECT_EQ(Rules().hearts(), 2);
    // A second parcel on the one already down costs nothing more.
    DropParcelOn(walkers[1]->transform().position());
    // A condition that never holds makes RunUntil run its full limit: here 50 frames, 1 s, in
    // which a second charge would show up.
    RunUntil([] { return false; }, 50);
    EXPECT_EQ(heartsLost, (std::vector<int>{2}));
}

TEST_F(BotRulesTest, AtNoHeartsTheRunIsLostTheFailScreenShowsAndRetryGoesHomeWithTheSameLevel) {
    UseBot(Idle());
    RunUntil([] { return Game().state == State::Home && Game().currentLevel.get(); }, 500);
    ASSERT_TRUE(Game().state == State::Home && Game().currentLevel.get());
    Game().currentLevel->hearts = 2;  // set per level, as a level file does
    RunUntil([] { return Game().state == State::Playing; }, 500);
    ASSERT_TRUE(Game().state == State::Playing);
    EXPECT_EQ(Rules().maxHearts(), 2);
    EXPECT_EQ(Rules().hearts(), 2);
    // The first receiver catches a parcel; the other two go by empty.
    Goal* first = Goals().front();
    DropParcelOn(first->transform().position());
    RunUntil([&] { return first->reached(); }, 100);
    ASSERT_TRUE(first->reached());
    EXPECT_EQ(Game().score, 100);

    RunUntil([] { return Game().state != State::Playing; }, 3000);
    EXPECT_EQ(Game().state, State::Died);
    // Two entries for two hearts, and none for the first receiver, which caught its parcel.
    EXPECT_EQ(heartsLost, (std::vector<int>{1, 0}));
    EXPECT_EQ(diedRaised, 1);
    UIHolder& screens = *UIHolder::Instance();
    // The screen may come up some frames after the state changes, so up to 2 s are allowed for it.
    RunUntil([&] { return screens.faiUI->visible(); }, 100);
    EXPECT_TRUE(screens.faiUI->visible());
    EXPECT_EQ(LevelCalls(), (std::vector<std::string>{"level_started 1 0", "level_failed 1 100"}));

    // The idle bot reads the fail screen and presses RETRY.
    const int clicks = bot.clicks();
    // The click count was taken just before, so the check after this wait shows that exactly one
    // press led from the fail screen to home.
    RunUntil([] { return Game().state == State::Home; }, 500);
    ASSERT_EQ(Game().state, State::Home);
    EXPECT_EQ(bot.clicks(), clicks + 1);
    EXPECT_EQ(Game().playerData()->level, 1);
    // The copy just played had its hearts set to 2, so reading 3 tells the fresh copy from the old
    // one. The pointer is tested first because there may be no level for a moment.
    RunUntil([] { return Game().currentLevel.get() && Game().currentLevel->hearts == 3; }, 10);
    EXPECT_EQ(Game().currentLevel->gameObject().name(), "Level1");
    EXPECT_EQ(Rules().hearts(), 3) << "a fresh copy of the level, with the hearts of its file";
    EXPECT_EQ(Game().score, 0);
    EXPECT_EQ(clearedRaised, 0);
}

TEST_F(BotRulesTest, ALostRunThatRollsOverTheFinishStaysLost) {
    UseBot(Idle());
    LogCapture log;
    RunUntil([] { return Game().state == State::Died; }, 3000);
    ASSERT_EQ(Game().state, State::Died);
    // Without input the fail screen stays up and the truck rolls on; the bot would press RETRY and
    // take the level away before the finish.
    engine::World::Get().hooks().input = nullptr;  // nobody presses RETRY
    RunUntil([&] { return log.Count("Vehicle") > 0; }, 3000);
    ASSERT_EQ(log.Count("Vehicle"), 1) << "the truck drove into the finish";
    // Another 3 s of frames, so that a clear raised late would still be caught by the checks
    // below.
    RunUntil([] { return false; }, 150);
    EXPECT_EQ(clearedRaised, 0);
    EXPECT_EQ(Game().state, State::Died);
    EXPECT_FALSE(UIHolder::Instance()->completeUI->visible());
    for (const std::string& call : LevelCalls()) EXPECT_EQ(call.find("level_complete"), std::string::npos) << call;
}

TEST_F(BotRulesTest, TheNextLevelStartsWithItsOwnFullHearts) {
    UseBot(Idle());
    RunUntil([] { return Game().state == State::Home && Game().currentLevel.get(); }, 500);
    ASSERT_EQ(Game().state, State::Home);
    Game().currentLevel->hearts = 10;  // enough to reach the finish without a shot
    RunUntil([] { return Game().state == State::Cleared; }, 3000);
    ASSERT_EQ(Game().state, State::Cleared);
    // Read while still in the Cleared state, before the next level fills the hearts again and
    // replaces the receivers.
    EXPECT_EQ(Rules().hearts(), 10 - static_cast<int>(Goals().size())) << "every receiver went by empty";
    RunUntil([] { return Game().state == State::Playing; }, 1000);
    ASSERT_EQ(Game().state, State::Playing);
    EXPECT_EQ(Game().playerData()->level, 2);
    // Neither the 10 set on the level before nor what was left of it carries over.
    EXPECT_EQ(Rules().maxHearts(), 3);
    EXPECT_EQ(Rules().hearts(), 3);
}

TEST_F(BotRulesTest, AHeartCountBelowOneIsWarnedOfAndPlaysAsOne) {
    UseBot(Idle());
    LogCapture log;
    RunUntil([] { return Game().state == State::Home && Game().currentLevel.get(); }, 500);
    ASSERT_TRUE(Game().state == State::Home && Game().currentLevel.get());
    Game().currentLevel->hearts = 0;
    RunUntil([] { return Game().state == State::Playing; }, 500);
    // A few more frames, so that a warning repeated every frame would push the count below above
    // one.
    RunUntil([] { return false; }, 5);
    EXPECT_EQ(Rules().maxHearts(), 1);
    EXPECT_EQ(Rules().hearts(), 1);
    int warnings = 0;
    for (const auto& line : log.lines)
        if (line.type == engine::LogType::Warning && line.text.rfind("[LevelRules]", 0) == 0) ++warnings;
    EXPECT_EQ(warnings, 1);
    RunUntil([] { return Game().state != State::Playing; }, 3000);
    EXPECT_EQ(heartsLost, (std::vector<int>{0})) << "the first receiver left behind loses the run";
    EXPECT_EQ(Game().state, State::Died);
}

// The levels the all-levels run plays: every one, or under the sanitizer
// (about ten times slower, and run on two cores in CI) the first, one in the
// middle and the last.
std::vector<int> LevelsToPlay(int count) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool kSample = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // Clang reports the sanitizer through __has_feature and GCC through the macro above. The test
    // is nested because a compiler without __has_feature could not parse the call inside the same
    // condition.
    constexpr bool kSample = true;
#else
    constexpr bool kSample = false;
#endif
#else
    constexpr bool kSample = false;
#endif
    std::vector<int> levels;
    if (kSample) {
        // For 30 levels this gives 1, 15 and 30. For one or two levels entries coincide, and as
        // the list is in ascending order the equal ones are neighbours, which is what unique
        // needs.
        levels = {1, (count + 1) / 2, count};
        levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    } else {
        for (int n = 1; n <= count; ++n) levels.push_back(n);
    }
    return levels;
}

TEST_F(BotRulesTest, TheBotClearsEveryLevelReachingEveryReceiverWithFullHeartsAndNoWalkerHit) {
    const int count = static_cast<int>(Game().levels.size());
    EXPECT_GE(count, 30);
    int moving = 0, bonus = 0, receivers = 0;
    std::vector<std::pair<int, int>> cleared;  // level and score
    const std::vector<int> levels = LevelsToPlay(count);
    for (const int n : levels) {
        RunUntil([] { return Game().state == State::Home && Game().currentLevel.get(); }, 1000);
        ASSERT_EQ(Game().state, State::Home) << "level " << n;
        // In a full run, continue already leads to the next level and this is skipped. In a sample
        // it makes the jump: after level 1 the player stands at 2 while 15 may be wanted.
        if (Game().playerData()->level != n) {
            // As --level does: the level chosen at home, then reset and home again.
            LevelStart start(n);
            std::string error;
            ASSERT_TRUE(start.Step(error)) << error;
            ASSERT_TRUE(start.applied());
        }
        // The counter runs over the whole test, so each level's hits are the difference from here.
        const int hitBefore = walkersHitByParcels;
        int hearts = 0;
        RunUntil([] { return Game().state == State::Playing; }, 1000);
        ASSERT_EQ(Game().state, State::Playing) << "level " << n;
        ASSERT_EQ(Game().playerData()->level, n);
        const long frames = RunUntil(
            [&] {
                // The condition is evaluated between frames, so hearts ends up with the last value
                // seen in play, untouched by whatever happens to the count once the level is
                // cleared.
                if (Game().state == State::Playing) hearts = Rules().hearts();
                return Game().state == State::Cleared;
            },
            10000);
        ASSERT_EQ(Game().state, State::Cleared) << "level " << n << " after " << frames << " frames";
        ASSERT_EQ(Game().playerData()->level, n);
        // Counted while the cleared level is still loaded; after continue the receivers would be
        // those of another copy.
        const GoalCount goals = CountGoals();
        const int hit = walkersHitByParcels - hitBefore;
        std::printf("[bot] level %d: cleared in %ld frames, receivers %d/%d (%d moving, %d bonus), hearts %d/%d, "
                    "score %d, walkers hit by parcels %d\n",
                    n, frames, goals.reached, goals.total, goals.moving, goals.bonus, hearts, Rules().maxHearts(),
                    Game().score, hit);
        EXPECT_GT(goals.total, 0) << "level " << n;
        EXPECT_EQ(goals.reached, goals.total) << "level " << n;
        EXPECT_EQ(Game().score, goals.points) << "level " << n << ": each receiver its points";
        EXPECT_EQ(hit, 0) << "level " << n;
        EXPECT_EQ(hearts, Rules().maxHearts()) << "level " << n;
        moving += goals.moving;
        bonus += goals.bonus;
        receivers += goals.total;
        cleared.emplace_back(n, Game().score);
    }
    RunUntil([] { return Game().state == State::Home; }, 500);
    // Both the full list and the sample end with the last level, so the wrap to level 1 is checked
    // in either build.
    if (cleared.back().first == count) {
        EXPECT_EQ(Game().playerData()->level, 1) << "continue after the last level goes back to the first";
    }
    // Checked at the end for all levels together: each must have one Complete line with its own
    // score, neither missing nor doubled.
    for (const auto& [level, score] : cleared) EXPECT_EQ(CompleteEvents(level, score), 1) << "level " << level;
    std::printf("[bot] %zu levels: %d receivers (%d moving, %d bonus), %d shots, %d frames holding fire for a walker, "
                "longest flight %.2f s\n",
                cleared.size(), receivers, moving, bonus, bot.shots(), bot.heldForWalkers(), longestFlight);
    EXPECT_GT(moving, 0) << "moving receivers were played";
    // The sanitizer build plays a sample of the levels, which need not hold a bonus.
    if (static_cast<int>(levels.size()) == count) {
        EXPECT_GT(bonus, 0) << "bonus receivers were played";
    }
    // If a flight lasted longer than the grace, a receiver could be charged as passed while its
    // parcel was still in the air.
    EXPECT_LT(longestFlight, LevelRules::LANDING_GRACE) << "a parcel lands before its receiver counts as passed";
    EXPECT_TRUE(heartsLost.empty());
    EXPECT_EQ(diedRaised, 0);
}

TEST_F(BotRulesTest, TheBotHoldsItsFireWhileAWalkerStandsAtTheLandingSpot) {
    RunUntil([] { return Game().state == State::Home && Game().currentLevel.get(); }, 500);
    ASSERT_TRUE(Game().state == State::Home && Game().currentLevel.get());
    Goal* first = Goals().front();
    Pedestrian* walker = Walkers().front();
    // With no speed the walker stays 0.6 units beside the receiver, so the landing spot never
    // clears while the truck is in range.
    walker->speed = 0.0f;
    walker->transform().set_position(first->transform().position() + engine::Vector3(0.6f, 0.0f, 0.0f));
    const engine::Vector3 firstAt = first->transform().position();
    RunUntil([&] { return Game().state == State::Playing; }, 500);
    // Waits until the truck has gone beyond the reach by the distance it covers in the grace time,
    // so a parcel fired at the last moment would have landed already.
    RunUntil([&] { return Game().vehicle->AheadOfReach(firstAt) < -Vehicle::SPEED * LevelRules::LANDING_GRACE; },
             3000);
    EXPECT_GT(bot.heldForWalkers(), 0);
    EXPECT_EQ(walker->state, Pedestrian::State::Walking) << "never hit";
    EXPECT_FALSE(first->reached());
    // Past that walker the bot plays on as before.
    RunUntil([] { return Game().state == State::Cleared; }, 3000);
    EXPECT_EQ(Game().state, State::Cleared);
    // Every receiver but the blocked one, at 100 points each: with five in the level this would be
    // 400.
    EXPECT_EQ(Game().score, 100 * (static_cast<int>(Goals().size()) - 1));
}

// A run of level 1 by a noisy bot: the cross-hair at each of its shots.
class NoisyBotTest : public BotRulesTest {
protected:
    std::vector<engine::Vector2> PlayLevelOne(float noise, std::uint32_t seed) {
        // The test framework has already run SetUp once, so each call first ends the run before
        // it. Its own final TearDown then pairs with the last SetUp made here. Every run thus
        // begins with the scene reloaded, the random seed reset and the data directory emptied.
        TearDown();
        SetUp();
        AutoPlayer::Settings settings;
        settings.aimNoise = noise;
        settings.seed = seed;
        // Put in after SetUp and before the first frame, so the bot's own seed governs the run
        // from its first step.
        UseBot(settings);
        // Either outcome ends the run, as a noisy bot may lose; only the shots matter to the
        // caller.
        RunUntil([] { return Game().state == State::Cleared || Game().state == State::Died; }, 4000);
        std::printf("[bot] noise %.2f seed %u: %s, hearts %d, score %d, %zu shots\n", noise, seed,
                    Game().state == State::Cleared ? "cleared" : "lost", Rules().hearts(), Game().score,
                    shotTargets.size());
        // Returned as a copy, since the next call's SetUp empties the member.
        return shotTargets;
    }
};

TEST_F(NoisyBotTest, ANoisyRunRepeatsFromItsSeedAndAnotherSeedMissesElsewhere) {
    const auto exact = PlayLevelOne(0.0f, 1);
    const auto a = PlayLevelOne(1.0f, 7);
    const auto again = PlayLevelOne(1.0f, 7);
    const auto other = PlayLevelOne(1.0f, 8);
    // Two runs without a shot would also compare equal, so there must be shots before the
    // comparison counts.
    ASSERT_FALSE(a.empty());
    // Cross-hair positions are compared shot by shot and in order, so one extra, missing or moved
    // shot is enough to tell two runs apart.
    EXPECT_EQ(a, again) << "the same seed, the same shots";
    EXPECT_NE(a, other) << "another seed, other errors";
    EXPECT_NE(a, exact) << "the noise moves the aim";
}

}  // namespace
