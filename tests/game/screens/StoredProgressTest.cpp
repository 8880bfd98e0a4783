// The counts and flags the game keeps in the store beside the player record,
// as a corrupt or hand-edited store may hold them: a number no play could
// make is refused with a line naming its key, a count near its end
// saturates, and with the store failing every write (a full disk) an
// achievement still unlocks and toasts once.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/resource.h>

#include "../../support/GameFlowFixture.h"
#include "Scripts/AchievementTracker.h"
#include "Scripts/GameController.h"
#include "Scripts/Goal.h"
#include "Scripts/PlayEvents.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/ToastOverlay.h"

namespace {

using Kind = AchievementTracker::Kind;

class StoredProgressTest : public GameFlowFixture {
protected:
    // A parcel caught, as a receiver reports it; then the frame that shows a toast.
    void CatchOne(GameController& game) {
        Goal* goal = engine::FindObjectOfType<Goal>();
        ASSERT_NE(goal, nullptr);
        game.AddScore(goal->points);
        PlayEvents::OnCatch.Invoke(*goal);
        Step();
    }
    int Lines(engine::LogType type) const {
        int n = 0;
        for (const auto& line : log.lines) n += line.type == type;
        return n;
    }
    std::string FirstError() const {
        for (const auto& line : log.lines)
            if (line.type == engine::LogType::Error) return line.text;
        return "";
    }
    // A new session over a store that holds key = text.
    GameController& StartWith(const std::string& key, const std::string& text) {
        ResetEngine();
        engine::PlayerPrefs::DeleteAll();
        engine::PlayerPrefs::SetString(key, text);
        GameController& game = StartPlaying();
        log.Clear();
        return game;
    }
};

TEST_F(StoredProgressTest, ACountNearItsEndSaturatesAndOneNoPlayCouldMakeIsRefused) {
    const std::string key = AchievementTracker::kDeliveredKey;
    const struct {
        const char* stored;
        const char* after;  // two catches later
        int errors, warnings;
    } cases[] = {
        {"2147483647", "2147483649", 0, 0},
        {"4294967296", "4294967298", 0, 0},
        {"9223372036854775806", "9223372036854775807", 0, 1},
        {"9223372036854775807", "9223372036854775807", 0, 1},
        {"-1", "2", 1, 0},
        {"99999999999999999999", "2", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        GameController& game = StartWith(key, c.stored);
        CatchOne(game);
        CatchOne(game);
        EXPECT_EQ(engine::PlayerPrefs::GetString(key), c.after);
        EXPECT_EQ(std::to_string(AchievementTracker::Instance()->delivered()), c.after);
        EXPECT_EQ(Lines(engine::LogType::Error), c.errors) << ::testing::PrintToString(log.texts());
        EXPECT_EQ(Lines(engine::LogType::Warning), c.warnings) << ::testing::PrintToString(log.texts());
        if (c.errors > 0) {
            EXPECT_NE(FirstError().find(key), std::string::npos) << FirstError();
        }
        EXPECT_TRUE(AchievementTracker::Instance()->unlocked(Kind::FirstDelivery));
    }
}

TEST_F(StoredProgressTest, FlagsBeyondThoseThereAreRefusedWithALineAndUnlockNothing) {
    const std::string key = AchievementTracker::kUnlockedKey;
    const struct {
        const char* stored;
        bool refused;
        bool toast;  // "First delivery" is shown on the first catch
    } cases[] = {{"0", false, true}, {"-1", true, true}, {"32", true, true}, {"31", false, false}, {"30", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        GameController& game = StartWith(key, c.stored);
        CatchOne(game);
        const engine::ToastOverlay::Toast* toast = engine::ToastOverlay::Showing();
        EXPECT_EQ(toast != nullptr, c.toast);
        if (toast) {
            EXPECT_EQ(toast->text, "\u2605 First delivery");
        }
        EXPECT_EQ(Lines(engine::LogType::Error), c.refused ? 1 : 0) << ::testing::PrintToString(log.texts());
        if (c.refused) {
            EXPECT_EQ(FirstError().rfind("[StoredNumber] The stored " + key + " (" + c.stored + ") is outside 0 to 31", 0), 0u)
                << FirstError();
        }
        EXPECT_TRUE(AchievementTracker::Instance()->unlocked(Kind::FirstDelivery));
    }
}

TEST_F(StoredProgressTest, LevelsClearedWithImpossibleLevelsIsRefusedAndUnlocksNotEveryLevel) {
    const std::string key = AchievementTracker::kClearedKey;
    for (const char* stored : {"-1", "9223372036854775807"}) {
        SCOPED_TRACE(stored);
        GameController& game = StartWith(key, stored);
        GameController::Events::OnGameCleared.Invoke();
        Step();
        EXPECT_FALSE(AchievementTracker::Instance()->unlocked(Kind::AllLevels));
        EXPECT_EQ(engine::PlayerPrefs::GetString(key), "1") << "level 1 cleared, and nothing else";
        EXPECT_EQ(Lines(engine::LogType::Error), 1) << ::testing::PrintToString(log.texts());
        EXPECT_NE(FirstError().find(key), std::string::npos) << FirstError();
        EXPECT_EQ(game.state, State::Cleared);
    }
}

// As on a full disk: no file of the process may grow past its first byte,
// so every write of the store fails at once, whatever its journal.
class FullDisk {
public:
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
        rlimit full = before_;
        full.rlim_cur = 1;
        ::setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit before_{};
    void (*previous_)(int) = nullptr;
};

// With every write failing, the first delivery unlocks once: one toast, one
// report, one line, however many parcels follow.
TEST_F(StoredProgressTest, WithTheStoreFailingEveryWriteTheFirstDeliveryUnlocksOnce) {
    GameController& game = StartPlaying();
    log.Clear();
    {
        const FullDisk full;
        ASSERT_FALSE(engine::PlayerPrefs::SetString("probe", std::string(100000, 'x'))) << "the store still takes writes";
        for (int i = 0; i < 4; ++i) CatchOne(game);
    }
    // All four catches fall within the first toast's time: a toast per catch would queue behind it.
    EXPECT_EQ((engine::ToastOverlay::Showing() ? 1u : 0u) + engine::ToastOverlay::Waiting(), 1u);
    EXPECT_EQ(log.Count("[AchievementTracker] Unlocked First delivery."), 1);
    EXPECT_EQ(AchievementTracker::Instance()->delivered(), 4) << "the session's count goes on";
}

}  // namespace
