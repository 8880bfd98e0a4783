/*
 * Runs the analytics manager with both service adapters and reads back the files their clients
 * write, one JSON object a line. Events go from the manager through the adapters to the clients,
 * which add the frame number and a time stamp. The frame numbers are compared exactly, so the
 * frames stepped between the events are part of the expected data. The data path is a setting
 * shared by the whole process; each test points it at a directory of its own and puts it back at
 * the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>

#include "../../support/LogCapture.h"
#include "AnalyticsFixture.h"
#include "Framework/Managers/Analytics/AnalyticsManager.h"
#include "engine/loop/FrameLoop.h"

using namespace Framework::Managers::Analytics;
using AdsType = Framework::Managers::Ads::AdsManager::AdsType;
using engine::reflect::Json;
namespace fs = std::filesystem;

namespace {

class AnalyticsClientFileTest : public AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        // Process id and test name keep parallel runs apart. The removal that follows clears what
        // an earlier run with the same id may have left.
        root = fs::temp_directory_path() /
               ("parcel-analytics-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        UseDataDirectory(root / "data");
    }
    void TearDown() override {
        // Restored first, so nothing that runs later is left pointing at the directory about to be
        // removed.
        engine::Application::set_persistentDataPath(savedDataPath);
        AnalyticsFixture::TearDown();
        fs::remove_all(root);
    }

    void UseDataDirectory(const fs::path& dir) { engine::Application::set_persistentDataPath(dir.string()); }

    // The game's scene: both service adapters under one manager.
    AnalyticsManager* CreateManager() {
        LoadScene(Json::array(
            {{{"name", "Analytics"},
              {"components",
               {{{"type", "AnalyticsManager"},
                 {"fields", {{"analyticsNetworks", {{{"ref", "Analytics/GA"}}, {{"ref", "Analytics/Vela"}}}}}}}}},
              {"children",
               {{{"name", "GA"}, {"components", {{{"type", "GameAnalyticsNetwork"}}}}},
                {{"name", "Vela"}, {"components", {{{"type", "VelaNetwork"}}}}}}}}}));
        return AnalyticsManager::Instance();
    }

    // A short play: start, fail, start again and clear level 3, one frame apart.
    void Play(AnalyticsManager& manager) {
        // Events carry the number of frames run so far: 2 after this step, then 3, 4 and 5 as
        // single frames follow. Initialising happens in frame 0.
        Frames(2);
        manager.LevelEvent(LevelEventType::Start, 3, 0);
        Frames(1);
        manager.LevelEvent(LevelEventType::Fail, 3, 40);
        Frames(1);
        manager.AdsEvent(AdsEventType::Start, AdsType::Rewarded, "continue");
        manager.ResourcesEvent(ResourceEventType::Sink, 50, "shop", "skin01");
        manager.CustomEvent("tutorial:done");
        Frames(1);
        manager.LevelEvent(LevelEventType::Complete, 3, 120);
    }

    // A file that cannot be opened gives an empty list, while a line that is not valid JSON throws
    // and fails the test.
    static std::vector<Json> ReadLines(const fs::path& file) {
        std::vector<Json> lines;
        std::ifstream in(file);
        for (std::string text; std::getline(in, text);) lines.push_back(Json::parse(text));
        return lines;
    }
    // Works on its own copy, so the caller can still check the time stamps afterwards.
    static std::vector<Json> WithoutTime(std::vector<Json> lines) {
        for (Json& line : lines) line.erase("time");
        return lines;
    }

    fs::path root;
    // Read while the fixture is being constructed, before SetUp changes the path.
    std::string savedDataPath = engine::Application::persistentDataPath();
};

TEST_F(AnalyticsClientFileTest, FilesHoldEveryCallWithItsValuesAndFrame) {
    Play(*CreateManager());

    const std::vector<Json> ga = ReadLines(root / "data/analytics/gameanalytics.jsonl");
    // Not one line for one call: the ad start gives both an "ad" and a "design" line. The level is
    // padded to five digits, and the score appears on completion only, so the 40 of the failed try
    // is absent.
    const std::vector<Json> expectedGa = {
        {{"call", "initialize"}, {"frame", 0}},
        {{"call", "progression"}, {"status", "Start"}, {"progression01", "00003"}, {"frame", 2}},
        {{"call", "progression"}, {"status", "Fail"}, {"progression01", "00003"}, {"frame", 3}},
        {{"call", "ad"}, {"ad_action", "show"}, {"ad_type", "rewarded_video"}, {"ad_sdk_name", "ADSDK"},
         {"ad_placement", "continue"}, {"frame", 4}},
        {{"call", "design"}, {"event_id", "AdsStarted:Rewarded:continue"}, {"frame", 4}},
        {{"call", "resource"}, {"flow_type", "Sink"}, {"currency", "Coin"}, {"amount", 50.0}, {"item_type", "shop"},
         {"item_id", "skin01"}, {"frame", 4}},
        {{"call", "design"}, {"event_id", "tutorial:done"}, {"frame", 4}},
        {{"call", "progression"}, {"status", "Complete"}, {"progression01", "00003"}, {"score", 120}, {"frame", 5}},
    };
    EXPECT_EQ(WithoutTime(ga), expectedGa);
    // Numbers can compare equal as JSON whether written 50 or 50.0, so the kind of number is
    // checked separately.
    EXPECT_TRUE(ga.at(5).at("amount").is_number_float());

    const std::vector<Json> vela = ReadLines(root / "data/analytics/vela.jsonl");
    // This adapter records level events only, but with the score on each. The ad, resource and
    // custom events leave no line.
    const std::vector<Json> expectedVela = {
        {{"call", "initialize"}, {"frame", 0}},
        {{"call", "level_started"}, {"level", 3}, {"score", 0}, {"frame", 2}},
        {{"call", "level_failed"}, {"level", 3}, {"score", 40}, {"frame", 3}},
        {{"call", "level_complete"}, {"level", 3}, {"score", 120}, {"frame", 5}},
    };
    EXPECT_EQ(WithoutTime(vela), expectedVela);

    const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (const Json& line : ga) EXPECT_TRUE(std::regex_match(line.at("time").get<std::string>(), stamp)) << line;
}

TEST_F(AnalyticsClientFileTest, SamePlayGivesTheSameLinesButForTheTimeStamp) {
    Play(*CreateManager());
    // Puts the frame count back to 0; otherwise the second play would carry on from the first and
    // its lines would differ.
    engine::FrameLoop::Reset();
    UseDataDirectory(root / "second");
    Play(*CreateManager());
    for (const char* file : {"analytics/gameanalytics.jsonl", "analytics/vela.jsonl"}) {
        const auto first = WithoutTime(ReadLines(root / "data" / file));
        // Two missing files would both read as empty lists and count as equal.
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first, WithoutTime(ReadLines(root / "second" / file))) << file;
    }
}

TEST_F(AnalyticsClientFileTest, UnwritableDirectoryIsOneErrorLineAndTheGameGoesOn) {
    // A regular file where the data directory should be: no directory can be made under it, even as root.
    fs::create_directories(root);
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // path is used.
    std::ofstream(root / "blocker") << "not a directory";
    UseDataDirectory(root / "blocker" / "data");

    LogCapture log;
    AnalyticsManager* manager = nullptr;
    EXPECT_NO_THROW({
        manager = CreateManager();
        Play(*manager);
    });
    EXPECT_EQ(log.Errors(), 2);  // one per client, not one per event
    int gaErrors = 0;
    for (const auto& line : log.lines)
        if (line.type == engine::LogType::Error && line.text.rfind("[FileGameAnalyticsClient] Cannot write ", 0) == 0)
            ++gaErrors;
    // Two errors in all, one of them from this client, leave one for the other.
    EXPECT_EQ(gaErrors, 1);

    // A usable directory later is written again.
    UseDataDirectory(root / "data");
    manager->LevelEvent(LevelEventType::Start, 4, 0);
    // Only the new event is there: what could not be written earlier is dropped, not kept for
    // later.
    EXPECT_EQ(ReadLines(root / "data/analytics/vela.jsonl").size(), 1u);
    EXPECT_EQ(log.Errors(), 2);
}

TEST_F(AnalyticsClientFileTest, TextThatIsNotUtf8IsRecordedWithoutThrowing) {
    engine::FileGameAnalyticsClient client;
    // The byte 0xFF never occurs in UTF-8. It is replaced by U+FFFD, the three bytes EF BF BD, and
    // the text around it is kept.
    EXPECT_NO_THROW(client.AddDesignEvent(std::string("bad\xff") + "text"));
    const auto lines = ReadLines(client.file().path());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].at("event_id"), "bad\xEF\xBF\xBDtext");
}

}  // namespace
