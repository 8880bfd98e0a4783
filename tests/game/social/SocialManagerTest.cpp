/*
 * Drives the social manager against a recording service and compares its log lines and service
 * calls with expected ones, mostly through tables of cases. The first fixture installs the
 * recording service and then builds a manager whose leaderboard and achievement data are members
 * of the fixture. A LogCapture is created just before the call under test, so earlier steps such
 * as a login stay out of the comparison. The second fixture replaces the URL handler with a shell
 * script that appends what it receives to a file, which shows the links that really left the
 * process.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <unistd.h>

#include "SocialFixture.h"

using Framework::Managers::Social::AchievementData;
using Framework::Managers::Social::LeaderboardData;
using engine::LogType;

namespace fs = std::filesystem;

namespace {

// A log entry reduced to type and text, so that a whole capture can be compared with an expected
// list in one step, order included.
struct Line {
    LogType type;
    std::string text;
    bool operator==(const Line&) const = default;
};

// GoogleTest prints a Line through this when a comparison fails. Types other than Error are shown
// as info, though the comparison itself still tells them apart.
std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << (line.type == LogType::Error ? "error: " : "info: ") << line.text;
}

std::vector<Line> Lines(const LogCapture& log) {
    std::vector<Line> out;
    for (const auto& l : log.lines) out.push_back({l.type, l.text});
    return out;
}

Line Info(std::string text) { return {LogType::Log, std::move(text)}; }
Line Error(std::string text) { return {LogType::Error, std::move(text)}; }

class SocialManagerTest : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        service_ = &InstallRecordingService();
        first_.playstoreID = "board.first";
        // Differs from the other id of the same board, so a report shows which of the two was
        // picked. The cases below expect board.first.
        first_.appstoreID = "ios.board.first";
        second_.playstoreID = "board.second";
        // Deliberately not the id that unlocking reports, so the unlock cases show that the id
        // does not come from this list.
        otherAchievement_.playstoreID = "some.other.achievement";
        // No frame runs during set-up, so the manager's first-frame initialisation is still to
        // come when a test starts.
        manager_ = engine::World::Get().CreateGameObject("SocialManager")->AddComponent<SocialManager>();
        // The manager refers to the fixture's own objects. The order counts: calls that name no
        // board use the first entry.
        manager_->leaderboardDatas = {&first_, &second_};
        manager_->achievementDatas = {&otherAchievement_};
    }
    void Authenticate() {
        manager_->Login({}, {});
        // Drops the recorded sign-in, so a test sees only the calls made after it.
        service_->calls.clear();
    }

    // Not owned here: the social service holder received the object when it was installed.
    RecordingSocialService* service_ = nullptr;
    SocialManager* manager_ = nullptr;
    LeaderboardData first_, second_;
    AchievementData otherAchievement_;
};

using Operation = std::function<void(SocialManager&)>;

TEST_F(SocialManagerTest, UnauthenticatedCallsLogTheirErrorAndReachNoService) {
    struct Case {
        const char* name;
        Operation call;
        const char* error;
    };
    // Overloads with and without a board id share one message, and each case must log exactly that
    // one line.
    const Case cases[] = {
        {"ShowLeaderboard()", [](SocialManager& m) { m.ShowLeaderboard(); },
         "[SocialManager] Failed to show leaderboard. not authenticated."},
        {"ShowLeaderboard(id)", [](SocialManager& m) { m.ShowLeaderboard("board.x"); },
         "[SocialManager] Failed to show leaderboard. not authenticated."},
        {"ReportScore(int)", [](SocialManager& m) { m.ReportScore(42); },
         "[SocialManager] Failed to report score. not authenticated."},
        {"ReportScore(id, int)", [](SocialManager& m) { m.ReportScore("board.x", 7); },
         "[SocialManager] Failed to report score. not authenticated."},
        {"ShowAchievements", [](SocialManager& m) { m.ShowAchievements(); },
         "[SocialManager] Failed to show achievements. not authenticated."},
        {"UnlockAchievements", [](SocialManager& m) { m.UnlockAchievements(); },
         "[SocialManager] Failed to unlock achievements. not authenticated."},
    };
    for (const Case& c : cases) {
        LogCapture log;
        c.call(*manager_);
        EXPECT_EQ(Lines(log), std::vector<Line>{Error(c.error)}) << c.name;
        EXPECT_TRUE(service_->calls.empty()) << c.name;
        // A refused call must not sign the player in as a side effect.
        EXPECT_FALSE(manager_->IsAuthenticated());
    }
}

TEST_F(SocialManagerTest, LoginLogsTheUserAndRunsTheMatchingCallback) {
    struct Case {
        bool succeeds;
        std::vector<Line> lines;
    };
    // The failing case comes second, on a manager the first case has signed in, so it also shows
    // that a failed login ends the earlier signed-in state.
    const Case cases[] = {
        {true,
         {Info("[SocialManager] Try to authenticate."), Info("[SocialManager] Authentication succeed."),
          Info("[SocialManager] user id : user-7"), Info("[SocialManager] username : Robin")}},
        {false, {Info("[SocialManager] Try to authenticate."), Error("[SocialManager] Authentication failed.")}},
    };
    for (const Case& c : cases) {
        service_->authenticationSucceeds = c.succeeds;
        // Counters rather than flags, so that a callback run twice is noticed.
        int succeeded = 0, failed = 0;
        LogCapture log;
        manager_->Login([&] { ++succeeded; }, [&] { ++failed; });
        EXPECT_EQ(Lines(log), c.lines);
        EXPECT_EQ(succeeded, c.succeeds ? 1 : 0);
        EXPECT_EQ(failed, c.succeeds ? 0 : 1);
        EXPECT_EQ(manager_->IsAuthenticated(), c.succeeds);
    }
}

TEST_F(SocialManagerTest, LoginWithoutCallbacksOnlyLogs) {
    for (bool succeeds : {true, false}) {
        service_->authenticationSucceeds = succeeds;
        LogCapture log;
        manager_->Login({}, {});
        // The four lines are the attempt, the success, the user id and the name; the two are the
        // attempt and the failure. Empty callbacks have to be skipped, not invoked.
        EXPECT_EQ(log.lines.size(), succeeds ? 4u : 2u);
    }
}

TEST_F(SocialManagerTest, AuthenticatedCallsLogAndReachTheService) {
    struct Case {
        const char* name;
        Operation call;
        bool reportsSucceed;
        std::vector<Line> lines;
        std::vector<std::string> calls;
    };
    // The recording service formats progress with std::to_string, which gives six decimals, so 100
    // percent reads 100.000000.
    const std::string unlock = "ReportProgress CgkIu3NbwP7xGhTkZw 100.000000";
    // Texts are matched exactly, including the space that ends each report line. Showing the
    // leaderboard while signed in neither logs nor calls the service, and the same goes for
    // logging out. All cases share one login, and Logout stands last so that no other case runs
    // after it.
    const Case cases[] = {
        {"ReportScore(42)", [](SocialManager& m) { m.ReportScore(42); }, true,
         {Info("[SocialManager] Report score 42 to board.first "), Info("[SocialManager] Report score succeed.")},
         {"ReportScore 42 board.first"}},
        {"ReportScore(42) failing", [](SocialManager& m) { m.ReportScore(42); }, false,
         {Info("[SocialManager] Report score 42 to board.first "), Error("[SocialManager] Report score failed.")},
         {"ReportScore 42 board.first"}},
        {"ReportScore(id, -3)", [](SocialManager& m) { m.ReportScore("board.second", -3); }, true,
         {Info("[SocialManager] Report score -3 to board.second "), Info("[SocialManager] Report score succeed.")},
         {"ReportScore -3 board.second"}},
        {"UnlockAchievements", [](SocialManager& m) { m.UnlockAchievements(); }, true,
         {Info("[SocialManager] Achievement unlocked.")}, {unlock}},
        {"UnlockAchievements failing", [](SocialManager& m) { m.UnlockAchievements(); }, false,
         {Error("[SocialManager] Achievement unlock failed.")}, {unlock}},
        {"ShowAchievements", [](SocialManager& m) { m.ShowAchievements(); }, true,
         {Info("[SocialManager] Show Achievements.")}, {"ShowAchievementsUI"}},
        {"ShowLeaderboard()", [](SocialManager& m) { m.ShowLeaderboard(); }, true, {}, {}},
        {"Logout", [](SocialManager& m) { m.Logout(); }, true, {}, {}},
    };
    Authenticate();
    for (const Case& c : cases) {
        // Set anew for each case, because they all use the same service and a failing case would
        // otherwise spoil the next.
        service_->reportsSucceed = c.reportsSucceed;
        service_->calls.clear();
        LogCapture log;
        c.call(*manager_);
        EXPECT_EQ(Lines(log), c.lines) << c.name;
        EXPECT_EQ(service_->calls, c.calls) << c.name;
    }
}

TEST_F(SocialManagerTest, WithoutALeaderboardTheFirstLeaderboardCallsDoNothing) {
    // Two ways of having no first board: an empty list, and a list whose first entry refers to
    // nothing.
    const std::vector<std::vector<engine::Ref<LeaderboardData>>> lists = {{}, {nullptr}};
    // Silence is expected when signed out as well, so the missing board has to be noticed before
    // the authentication error would be logged.
    for (bool authenticated : {false, true}) {
        if (authenticated) Authenticate();
        for (const auto& list : lists) {
            manager_->leaderboardDatas = list;
            LogCapture log;
            manager_->ReportScore(5);
            manager_->ShowLeaderboard();
            EXPECT_TRUE(log.lines.empty());
            EXPECT_TRUE(service_->calls.empty());
        }
    }
}

TEST_F(SocialManagerTest, InitializeLogsInOnIPhoneOnly) {
    using engine::RuntimePlatform;
    // The iPhone case signs the manager in, yet the later platforms still expect no call, since
    // calls are cleared before each one.
    const std::pair<RuntimePlatform, bool> cases[] = {{RuntimePlatform::IPhonePlayer, true},
                                                      {RuntimePlatform::Android, false},
                                                      {RuntimePlatform::LinuxPlayer, false},
                                                      {RuntimePlatform::OSXPlayer, false},
                                                      {RuntimePlatform::WindowsPlayer, false}};
    // This build runs on desktop Linux: the first frame initialises without a login.
    Frames(2);
    EXPECT_TRUE(service_->calls.empty());
    EXPECT_FALSE(manager_->IsAuthenticated());
    for (const auto& [platform, logsIn] : cases) {
        service_->calls.clear();
        // The platform is passed in, which lets one build try the branches of all the listed
        // platforms.
        manager_->InitializeOn(platform);
        EXPECT_EQ(service_->calls.size(), logsIn ? 1u : 0u) << static_cast<int>(platform);
    }
}

TEST_F(SocialManagerTest, InstanceIsFoundOnDemandAndForgottenWhenDestroyed) {
    EXPECT_EQ(SocialManager::Instance(), manager_);
    auto* other = engine::World::Get().CreateGameObject("Other")->AddComponent<SocialManager>();
    // Destruction takes effect with the next frame, so one frame runs before the lookup. After
    // that manager_ must not be used.
    engine::Destroy(&manager_->gameObject());
    Frames(1);
    EXPECT_EQ(SocialManager::Instance(), other);
    engine::Destroy(&other->gameObject());
    Frames(1);
    // With no manager left the lookup gives null; it does not create one.
    EXPECT_EQ(SocialManager::Instance(), nullptr);
}

TEST_F(SocialManagerTest, MainSceneObjectHoldsTheGameIdentifiers) {
    // The fixture's own manager has to go first, or the search by type could return it instead of
    // the one from the scene.
    engine::Destroy(&manager_->gameObject());
    Frames(1);
    SocialManager* manager = CreateMainSceneManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->leaderboardDatas.size(), 1u);
    ASSERT_TRUE(manager->leaderboardDatas[0]);
    EXPECT_EQ(manager->leaderboardDatas[0]->ID(), "dev.parceldrive.game.bestscore");
    ASSERT_EQ(manager->achievementDatas.size(), 1u);
    ASSERT_TRUE(manager->achievementDatas[0]);
    // The id lives both in the data asset and in a constant of the class, and this keeps the two
    // equal.
    EXPECT_EQ(manager->achievementDatas[0]->ID(), SocialManager::kAchievementId);
    EXPECT_EQ(manager->StoreLink(), "market://details?id=dev.parceldrive.game");
    EXPECT_TRUE(engine::Application::IsOpenableURL(manager->StoreLink()));

    // Logs in before the capture starts, so the login's four lines are not part of the comparison.
    manager->Login({}, {});
    LogCapture log;
    manager->ReportScore(42);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"[SocialManager] Report score 42 to dev.parceldrive.game.bestscore ",
                                                     "[SocialManager] Report score succeed."}));
}

class SocialLinksTest : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        dir_ = fs::temp_directory_path() / ("parcel_social_links_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        out_ = dir_ / "opened.txt";
        const fs::path handler = dir_ / "handler.sh";
        // Writes the number of arguments and the first one. A URL that a shell had split would
        // show a count other than 1. The temporary stream closes at the end of the statement, so
        // the script is complete before anything runs it.
        std::ofstream(handler) << "#!/bin/sh\nprintf '%s %s\\n' \"$#\" \"$1\" >> '" << out_.string() << "'\n";
        // A file written through a stream is not executable, so the permission is added here.
        fs::permissions(handler, fs::perms::owner_all);
        engine::Application::SetURLHandlerForTesting(handler.string());
    }
    void TearDown() override {
        SocialFixture::TearDown();
        fs::remove_all(dir_);
    }
    // The handler's lines once `count` have arrived (it runs on its own), sorted.
    std::vector<std::string> Opened(std::size_t count) const {
        std::vector<std::string> lines;
        // Waits at most about five seconds, 500 rounds of 10 ms. On a timeout it returns the lines
        // it has, and the caller's comparison fails instead of hanging.
        for (int i = 0; i < 500; ++i) {
            // Each round reads the file from the start, so lines from the round before must go.
            lines.clear();
            std::ifstream in(out_);
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (lines.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Handlers run independently and may append in another order than the links were opened.
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    fs::path dir_, out_;
};

TEST_F(SocialLinksTest, LinksOpenInTheURLHandlerAndUnsafeOnesAreRefused) {
    struct Case {
        const char* name;
        // Points at the link field that the operation reads, so one loop can fill a different
        // field for each case.
        std::string SocialManager::* field;
        std::function<void(SocialManager&)> open;
        const char* url;
        bool opened;
    };
    // The $(id) and the space in two of the URLs must reach the handler unexpanded and as one
    // argument. The refused ones are a script scheme, a command-line option, a file URL and a bare
    // path. RequestReview returns true even when its link is refused.
    const Case cases[] = {
        {"OpenStore", &SocialManager::playstoreLink, [](SocialManager& m) { m.OpenStore(); },
         "market://details?id=dev.parceldrive.game", true},
        {"RequestReview", &SocialManager::playstoreLink, [](SocialManager& m) { EXPECT_TRUE(m.RequestReview()); },
         "https://example.test/review?id=1&x=$(id)", true},
        {"OpenFaceBook", &SocialManager::facebookLink, [](SocialManager& m) { m.OpenFaceBook(); },
         "https://example.test/facebook page", true},
        {"OpenWeibo", &SocialManager::weiboLink, [](SocialManager& m) { m.OpenWeibo(); }, "http://example.test/weibo",
         true},
        {"OpenInstaGram", &SocialManager::instagramLink, [](SocialManager& m) { m.OpenInstaGram(); },
         "https://example.test/instagram", true},
        {"OpenInstaGram unsafe", &SocialManager::instagramLink, [](SocialManager& m) { m.OpenInstaGram(); },
         "javascript:alert(1)", false},
        {"OpenStore option", &SocialManager::playstoreLink, [](SocialManager& m) { m.OpenStore(); }, "--help", false},
        {"RequestReview file", &SocialManager::playstoreLink, [](SocialManager& m) { EXPECT_TRUE(m.RequestReview()); },
         "file:///etc/passwd", false},
        {"OpenFaceBook path", &SocialManager::facebookLink, [](SocialManager& m) { m.OpenFaceBook(); },
         "/usr/bin/xterm", false},
    };
    auto* manager = engine::World::Get().CreateGameObject("SocialManager")->AddComponent<SocialManager>();
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        manager->*c.field = c.url;
        LogCapture log;
        c.open(*manager);
        if (c.opened) {
            // The 1 is the argument count that the script writes in front of the URL.
            expected.push_back(std::string("1 ") + c.url);
            EXPECT_EQ(log.Errors(), 0) << c.name;
        } else {
            ASSERT_EQ(log.Errors(), 1) << c.name;
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            EXPECT_EQ(log.lines[0].text.rfind("[Application] Refused to open URL ", 0), 0u) << log.lines[0].text;
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Opened(expected.size()), expected);
}

TEST_F(SocialLinksTest, EmptyLinksOpenNothingAndReviewStillSaysTrue) {
    auto* manager = engine::World::Get().CreateGameObject("SocialManager")->AddComponent<SocialManager>();
    LogCapture log;
    EXPECT_TRUE(manager->RequestReview());
    manager->OpenStore();
    manager->OpenFaceBook();
    manager->OpenWeibo();
    manager->OpenInstaGram();
    EXPECT_EQ(manager->StoreLink(), "");
    // An empty link is passed over silently, unlike a refused one, which logs an error.
    EXPECT_TRUE(log.lines.empty());
    // Absence cannot be waited for, so a handler started by mistake gets a moment to write. The
    // file exists only once the script has appended to it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(out_));
}

}  // namespace
