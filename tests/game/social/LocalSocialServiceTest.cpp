/*
 * Exercises the local social service against a store opened in a temporary directory on disk.
 * Tests report through helpers that turn a completion callback into a plain bool, then read back
 * from the service or straight from PlayerPrefs. Restart closes and reopens the store and replaces
 * the service, so what is found afterwards came from the store. Reporting needs a sign-in and the
 * service forgets it on a restart, while reading kept scores and progress does not need one.
 */
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include <unistd.h>

#include "SocialFixture.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/SocialLocal.h"

using engine::LocalSocialService;
using engine::PlayerPrefs;

namespace fs = std::filesystem;

namespace {

// The result a completion delivered, or nothing when it was not called.
struct Outcome {
    std::optional<bool> success;
    engine::ISocialService::Completion done() {
        // Captures this, so the Outcome must still exist when the completion runs. The helpers
        // below keep it on the stack and rely on the service answering before its call returns.
        return [this](bool ok) { success = ok; };
    }
};

class LocalSocialServiceTest : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        // The process id keeps test runs going on at the same time apart. Tests within one process
        // share the path, so the directory is emptied before the store opens.
        dir_ = fs::temp_directory_path() / ("parcel_social_store_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        PlayerPrefs::Open(dir_.string());
    }
    void TearDown() override {
        SocialFixture::TearDown();  // back to the memory store before the files go
        fs::remove_all(dir_);
    }
    // The program stops and starts again: the store is closed and opened, the service made anew.
    void Restart() {
        PlayerPrefs::Close();
        PlayerPrefs::Open(dir_.string());
        service_ = LocalSocialService();
    }
    void Authenticate() {
        Outcome outcome;
        service_.Authenticate(outcome.done());
        // An empty optional and a false one both fail here. A fatal failure leaves only this
        // helper, not the test that called it.
        ASSERT_EQ(outcome.success, true);
    }
    bool ReportScore(std::int64_t score, const std::string& id) {
        Outcome outcome;
        service_.ReportScore(score, id, outcome.done());
        // A completion that never ran is flagged here and then counted as a failed report, so even
        // refused reports must call back.
        EXPECT_TRUE(outcome.success.has_value());
        return outcome.success.value_or(false);
    }
    bool ReportProgress(const std::string& id, double progress) {
        Outcome outcome;
        service_.ReportProgress(id, progress, outcome.done());
        EXPECT_TRUE(outcome.success.has_value());
        return outcome.success.value_or(false);
    }

    fs::path dir_;
    LocalSocialService service_;
};

TEST_F(LocalSocialServiceTest, AuthenticationGivesTheKeptPlayerNameAndAnIdThatSurvivesARestart) {
    EXPECT_FALSE(service_.localUser().authenticated);
    Authenticate();
    const engine::SocialLocalUser first = service_.localUser();
    EXPECT_TRUE(first.authenticated);
    EXPECT_EQ(first.id.size(), 32u);
    // The length check above matters to this one: an empty id would also contain no foreign
    // character.
    EXPECT_EQ(first.id.find_first_not_of("0123456789abcdef"), std::string::npos) << first.id;
    EXPECT_EQ(first.userName, "") << "no player name kept: none, never the computer's user";

    // The name is written straight to the store, so the next sign-in has to read it from there.
    PlayerPrefs::SetString(LocalSocialService::kUserNameKey, "Robin");
    Restart();
    EXPECT_FALSE(service_.localUser().authenticated);  // each run signs in again
    Authenticate();
    EXPECT_EQ(service_.localUser().id, first.id);
    EXPECT_EQ(service_.localUser().userName, "Robin");

    // Another store (another machine or profile) is another user.
    PlayerPrefs::OpenInMemory();
    LocalSocialService elsewhere;
    elsewhere.Authenticate(nullptr);
    EXPECT_NE(elsewhere.localUser().id, first.id);
}

TEST_F(LocalSocialServiceTest, NothingIsReportedOrShownBeforeAuthentication) {
    EXPECT_FALSE(ReportScore(10, "board"));
    EXPECT_FALSE(ReportProgress("achievement", 50));
    LogCapture log;
    service_.ShowAchievementsUI();
    EXPECT_EQ(service_.achievementsScreen(), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
    // A refused report leaves no trace: not even an empty table is written.
    EXPECT_FALSE(PlayerPrefs::HasKey(LocalSocialService::kLeaderboardsKey));
    EXPECT_FALSE(PlayerPrefs::HasKey(LocalSocialService::kAchievementsKey));
}

TEST_F(LocalSocialServiceTest, ALeaderboardKeepsTheBestScoreReported) {
    struct Step {
        std::int64_t score;
        const char* board;
        bool ok;
        std::optional<std::int64_t> best;  // of that board afterwards
    };
    // A double cannot hold this value exactly, so the row that uses it fails if a score is rounded
    // on its way through the store.
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    // On board.a 10 is kept, 5 is accepted but leaves 10, and 30 replaces it. On board.b the first
    // score of -1 is kept, so there is no implied starting best of 0.
    const Step steps[] = {
        {10, "board.a", true, 10}, {5, "board.a", true, 10},       {30, "board.a", true, 30},
        {-1, "board.b", true, -1}, {big, "board.b", true, big},    {0, "", false, std::nullopt},
    };
    Authenticate();
    for (const Step& s : steps) {
        EXPECT_EQ(ReportScore(s.score, s.board), s.ok) << s.score << " " << s.board;
        EXPECT_EQ(service_.BestScore(s.board), s.best) << s.score << " " << s.board;
    }
    EXPECT_EQ(service_.BestScore("board.a"), 30);
}

TEST_F(LocalSocialServiceTest, AnAchievementKeepsItsHighestProgressWithinAHundredPercent) {
    struct Step {
        const char* id;
        double progress;
        bool ok;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // For b, 40 stays when 20 comes in and gives way to 62.5. For a, 250 is cut to 100, and for c,
    // -5 is raised to 0. NaN and an empty id are refused, so c stays at 0.
    const Step steps[] = {{"b", 40, true}, {"b", 20, true}, {"a", 250, true}, {"c", -5, true},
                          {"c", nan, false}, {"", 50, false}, {"b", 62.5, true}};
    Authenticate();
    for (const Step& s : steps) EXPECT_EQ(ReportProgress(s.id, s.progress), s.ok) << s.id << " " << s.progress;

    const std::vector<engine::AchievementProgress> kept = service_.Achievements();
    ASSERT_EQ(kept.size(), 3u);
    // The list comes back ordered by id, although b was reported before a.
    const std::pair<const char*, double> expected[] = {{"a", 100.0}, {"b", 62.5}, {"c", 0.0}};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].id, expected[i].first);
        EXPECT_DOUBLE_EQ(kept[i].percent, expected[i].second);
        EXPECT_EQ(kept[i].completed(), expected[i].second >= 100.0);
    }
}

TEST_F(LocalSocialServiceTest, ProgressAndScoresSurviveAStoreReopen) {
    Authenticate();
    ASSERT_TRUE(ReportProgress("CgkIu3NbwP7xGhTkZw", 100));
    ASSERT_TRUE(ReportProgress("half.way", 50));
    ASSERT_TRUE(ReportScore(1200, "dev.parceldrive.game.bestscore"));
    EXPECT_TRUE(fs::exists(dir_ / "playerprefs.db"));

    Restart();
    // Read without signing in again after the restart.
    const std::vector<engine::AchievementProgress> kept = service_.Achievements();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, "CgkIu3NbwP7xGhTkZw");
    EXPECT_TRUE(kept[0].completed());
    EXPECT_EQ(kept[1].id, "half.way");
    EXPECT_DOUBLE_EQ(kept[1].percent, 50.0);
    EXPECT_EQ(service_.BestScore("dev.parceldrive.game.bestscore"), 1200);

    // A lower score after the restart does not replace the kept best.
    Authenticate();
    ASSERT_TRUE(ReportScore(300, "dev.parceldrive.game.bestscore"));
    // The second restart shows that 300 did not replace 1200 in the store either.
    Restart();
    EXPECT_EQ(service_.BestScore("dev.parceldrive.game.bestscore"), 1200);
}

TEST_F(LocalSocialServiceTest, AnUnreadableTableIsKeptAsideBeforeItIsWrittenOver) {
    const std::string key = LocalSocialService::kAchievementsKey;
    Authenticate();
    // A NUL would end the parse early and the rest of the text be lost at the next write.
    const std::string unreadable[] = {"not json {", "[1, 2]", std::string("{}\0{\"a\":{\"steps\":5}}", 20)};
    const std::string aside[] = {key + ".unreadable", key + ".unreadable.1", key + ".unreadable.2"};
    for (int i = 0; i < 3; ++i) {
        PlayerPrefs::SetString(key, unreadable[i]);
        EXPECT_TRUE(service_.Achievements().empty());  // reading alone changes nothing
        EXPECT_EQ(PlayerPrefs::GetString(key), unreadable[i]);
        LogCapture log;
        EXPECT_TRUE(ReportProgress("a", 10));
        EXPECT_EQ(PlayerPrefs::GetString(aside[i]), unreadable[i]);
        ASSERT_EQ(log.Errors(), 1);
        EXPECT_NE(log.lines[0].text.find(aside[i]), std::string::npos) << log.lines[0].text;
        EXPECT_EQ(log.lines[0].text.find(unreadable[i]), std::string::npos) << "the text itself is not logged";
        // The table starts afresh after the copy, with only the entry just reported.
        ASSERT_EQ(service_.Achievements().size(), 1u);
    }
    EXPECT_EQ(PlayerPrefs::GetString(aside[0]), unreadable[0]);  // the first copy is not written over
}

TEST_F(LocalSocialServiceTest, TheDefaultServiceIsTheLocalOne) {
    EXPECT_NE(dynamic_cast<LocalSocialService*>(&engine::Social::Service()), nullptr);
    auto& recording = InstallRecordingService();
    EXPECT_EQ(&engine::Social::Service(), &recording);
    // Passing null brings the default service back instead of leaving none installed.
    engine::Social::SetService(nullptr);
    EXPECT_NE(dynamic_cast<LocalSocialService*>(&engine::Social::Service()), nullptr);
}

}  // namespace
