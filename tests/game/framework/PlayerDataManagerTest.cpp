/*
 * Tests how the player record is loaded when its manager is created, and how it is written back on
 * save or reset. Text is placed in the preferences first, because creation is the moment it is
 * read; the test then looks at the record, the log and the stored text. Text that can't be read as
 * a record is copied to a separate key before a save may replace it, while one bad field costs
 * only that field. Tests that need a program restart use a file store in a directory of their own,
 * which is removed at the end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../../support/EngineFixture.h"
#include "../../support/PlayerStore.h"
#include "../../support/LogCapture.h"
#include "Data/PlayerData.h"
#include "Framework/Managers/PlayerData/PlayerDataManager.h"
#include "engine/loop/FrameLoop.h"

using Data::PlayerData;
using Framework::GameText::GameLanguage;
using Framework::Managers::PlayerData::PlayerDataExample;
using Framework::Managers::PlayerData::PlayerDataManager;

namespace {
// Compared as a whole line, so the space before the comma is part of the expected text.
const char* kNoneSaved = "[PlayerDataManager] Player Data Load Failed , There is none saved playerdata.";

class PlayerDataManagerTest : public EngineFixture {
protected:
    // The base class shuts down first and the directory goes last. remove_all treats a missing
    // path as nothing to do, so tests that never opened a file store pass through here too.
    void TearDown() override {
        EngineFixture::TearDown();
        std::filesystem::remove_all(StoreDir());
    }
    // A manager configured for the game's record, created as a scene would create it.
    PlayerDataManager* CreateManager() { return CreatePlayerStore(); }
    // The program ends and starts again on the same store: a new world over
    // the test's own file store.
    void OpenFileStore() const { engine::PlayerPrefs::Open(StoreDir().string()); }
    // The old world has to go before the store is opened again, so that the next manager is the
    // only one and loads from the reopened directory.
    void Restart() const {
        engine::FrameLoop::Reset();
        OpenFileStore();
    }
    // The process id and the test name keep test processes running side by side out of each
    // other's files. The name comes from the running test, so this can be called only while one is
    // active, which includes its TearDown.
    static std::filesystem::path StoreDir() {
        return std::filesystem::temp_directory_path() /
               ("parcel-pdm-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    LogCapture log;
};

// A first run is no error in the data: the record holds its defaults, and the store stays empty
// until something asks for a save.
TEST_F(PlayerDataManagerTest, FirstRunUsesDefaultsAndWritesNothing) {
    PlayerDataManager* manager = CreateManager();
    EXPECT_EQ(PlayerDataManager::Instance(), manager);
    EXPECT_EQ(log.Count(kNoneSaved), 1);
    auto* data = manager->GetPlayerData<PlayerData>();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->sound);
    EXPECT_TRUE(data->haptic);
    EXPECT_EQ(data->language, GameLanguage::English);
    EXPECT_EQ(data->firstPlayedDate, "");
    EXPECT_EQ(data->lastPlayedDate, "");
    EXPECT_EQ(data->level, 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PlayerData"));
}

// The whole text is compared, so a renamed, added or reordered field shows up here. The version
// isn't set in the record by the test; saving takes it from the application. Portugues is stored
// as its number, 8.
TEST_F(PlayerDataManagerTest, SaveWritesCompactJsonInDeclarationOrder) {
    engine::Application::SetVersionForTesting("2.3");
    PlayerDataManager* manager = CreateManager();
    auto* data = manager->GetPlayerData<PlayerData>();
    data->language = GameLanguage::Portugues;
    data->level = 4;
    data->firstPlayedDate = "12/22/2026 19:05:00";
    // Removes the lines written while loading, so the comparison below sees only those of the
    // save.
    log.Clear();
    manager->SavePlayerData();
    EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerData"),
              "{\"version\":\"2.3\",\"sound\":true,\"haptic\":true,\"language\":8,\"hasLanguageChanged\":false,"
              "\"firstPlayedDate\":\"12/22/2026 19:05:00\",\"lastPlayedDate\":\"\",\"level\":4}");
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"[PlayerDataManager] Saving Player Data.",
                                                     "[PlayerDataManager] Player Data Saved."}));
}

// The stored version equals the application's, which keeps a mismatch line out of the log. Absent
// keys leave haptic and level at their defaults, and unknown keys are passed over without a
// warning, as the exact list of two lines shows.
TEST_F(PlayerDataManagerTest, LoadsStoredRecordKeepingDefaultsForMissingKeys) {
    engine::Application::SetVersionForTesting("1.0");
    engine::PlayerPrefs::SetString(
        "PlayerData", "{\"version\":\"1.0\",\"sound\":false,\"language\":11,\"unknownKey\":[1,2],\"coin\":5}");
    PlayerDataManager* manager = CreateManager();
    auto* data = manager->GetPlayerData<PlayerData>();
    EXPECT_FALSE(data->sound);
    EXPECT_TRUE(data->haptic);
    EXPECT_EQ(data->language, GameLanguage::Arabic);
    EXPECT_EQ(data->level, 1);  // written by a record class without it
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"[PlayerDataManager] Loading Player Data",
                                                     "[PlayerDataManager] Player Data Loaded."}));
    // Asking for the wrong record type throws instead of returning null, so callers must name the
    // type the manager was configured with.
    EXPECT_THROW(manager->GetPlayerData<PlayerDataExample>(), std::bad_cast);
}

TEST_F(PlayerDataManagerTest, VersionMismatchIsReportedOncePerVersionChange) {
    std::vector<std::pair<std::string, std::string>> reports;
    // Each run of the program subscribes anew.
    auto startAt = [&](const char* version) {
        Restart();
        engine::Application::SetVersionForTesting(version);
        // Subscribing comes before the manager is created, because loading, and with it the
        // version check, happens during creation.
        PlayerDataManager::Events::OnVersionMismatch +=
            [&](const std::string& stored, const std::string& app) { reports.emplace_back(stored, app); };
        return CreateManager();
    };
    // The first run finds no record and so reports nothing; its save leaves version 1.0 behind for
    // the next run.
    startAt("1.0")->SavePlayerData();

    PlayerDataManager* manager = startAt("1.1");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(std::string("1.0"), std::string("1.1")));
    EXPECT_EQ(log.Count("[PlayerDataManager] Player Data Version Mismatch."), 1);
    // Saving stamps 1.1 into the record, which is what keeps the third run quiet. Without this
    // save the mismatch would be reported again.
    manager->SavePlayerData();

    startAt("1.1");
    EXPECT_EQ(reports.size(), 1u);
}

// A record without a version key is treated like one with an empty version: the handler gets "" as
// the stored version.
TEST_F(PlayerDataManagerTest, EmptyStoredVersionCountsAsMismatch) {
    int reports = 0;
    PlayerDataManager::Events::OnVersionMismatch += [&](const std::string& stored, const std::string&) {
        EXPECT_EQ(stored, "");
        ++reports;
    };
    engine::PlayerPrefs::SetString("PlayerData", "{\"level\":2}");
    CreateManager();
    EXPECT_EQ(reports, 1);
}

// Covers text that isn't JSON as well as valid JSON that isn't an object. In each case loading
// ends in one error, the defaults stay in use, and saving works normally afterwards.
TEST_F(PlayerDataManagerTest, UnreadableTextKeepsDefaultRecordAndLogsOneError) {
    struct Case {
        const char* text;
    };
    for (const Case& c : {Case{"not json"}, Case{"null"}, Case{"[1,2]"}}) {
        SCOPED_TRACE(c.text);
        engine::FrameLoop::Reset();
        log.Clear();
        engine::PlayerPrefs::SetString("PlayerData", c.text);
        PlayerDataManager* manager = CreateManager();
        EXPECT_EQ(log.Errors(), 1);
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.back().text.rfind("[PlayerDataManager] Player Data Load Failed ,", 0), 0u);
        EXPECT_NE(log.lines.back().text, "[PlayerDataManager] Player Data Load Failed ,");  // carries the reason
        EXPECT_EQ(manager->GetPlayerData<PlayerData>()->level, 1);
        // The bad text stays until the next save writes over it.
        EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerData"), c.text);
        manager->SavePlayerData();
        EXPECT_NE(engine::PlayerPrefs::GetString("PlayerData"), c.text);
    }
}

TEST_F(PlayerDataManagerTest, UnreadableTextIsKeptAsideAndTheErrorLineStaysShort) {
    // Both deep texts are nested 100,000 levels against a limit of 64, so they must be turned away
    // by depth and not by running out of stack.
    const std::string deepArray = std::string(100000, '[') + std::string(100000, ']');
    std::string deepObject;
    for (int i = 0; i < 100000; ++i) deepObject += "{\"a\":";
    deepObject += "1" + std::string(100000, '}');
    const std::string huge = "{\"version\":\"" + std::string(10 * 1024 * 1024, 'x');  // never closed
    struct Case {
        const char* name;
        std::string text;
        const char* problem;
    };
    // The number case is well formed but far too large for any numeric type, so it fails on
    // reading and not on syntax. The NUL case passes its length of 34 explicitly, because a plain
    // literal would end at the NUL: the first object takes 11 bytes, the NUL is byte 11 counted
    // from zero, and the second object adds 22.
    const Case cases[] = {
        {"deep array", deepArray, "nested deeper than 64 levels"},
        {"deep object", deepObject, "nested deeper than 64 levels"},
        {"10 MB unterminated", huge, "not JSON"},
        {"10 MB string", "\"" + std::string(10 * 1024 * 1024, 'y') + "\"", "expected a JSON object, not string"},
        {"10 MB number", "{\"level\":1" + std::string(10 * 1024 * 1024, '0') + "}", "cannot be read as JSON"},
        {"not an object", "[{\"level\":3}]", "expected a JSON object, not array"},
        {"not JSON", "level=3", "not JSON"},
        // The parser would stop at the NUL, and the next save would drop what follows it.
        {"NUL inside", std::string("{\"level\":3}\0{\"level\":9,\"coins\":70}", 34), "a NUL byte at byte 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case expects its copy under the key without a number, so no copy from the case
        // before may remain in the store.
        ResetEngine();
        log.Clear();
        engine::PlayerPrefs::SetString("PlayerData", c.text);
        PlayerDataManager* manager = CreateManager();
        // Stops the test here on failure, since the next line reads the last log entry and needs
        // one to exist.
        ASSERT_EQ(log.Errors(), 1);
        const std::string& line = log.lines.back().text;
        EXPECT_EQ(line.rfind("[PlayerDataManager] Player Data Load Failed ,", 0), 0u) << line;
        EXPECT_NE(line.find(c.problem), std::string::npos) << line;
        // The line gives the size of the whole text but stays below 300 characters, so a text of
        // ten megabytes can't flood the log.
        EXPECT_NE(line.find("(" + std::to_string(c.text.size()) + " bytes)"), std::string::npos) << line;
        EXPECT_NE(line.find("kept under the key PlayerData.unreadable."), std::string::npos) << line;
        EXPECT_LT(line.size(), 300u);
        EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerData.unreadable"), c.text);
        EXPECT_EQ(manager->GetPlayerData<PlayerData>()->level, 1);
        // The quit save writes over the record, never over the kept text.
        manager->SavePlayerData();
        EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerData.unreadable"), c.text);
    }
}

// Runs on a file store, so the copies outlast each restart. The first text goes to
// PlayerData.unreadable and the second, which differs, to PlayerData.unreadable.1. The third start
// meets the second text again, finds it already kept and names the same key, so no .2 appears.
TEST_F(PlayerDataManagerTest, ASecondUnreadableTextIsKeptBesideTheFirstAndARepeatIsNotCopied) {
    OpenFileStore();
    engine::PlayerPrefs::SetString("PlayerData", "first bad");
    CreateManager()->SavePlayerData();
    Restart();
    engine::PlayerPrefs::SetString("PlayerData", "second bad");
    CreateManager();
    Restart();
    log.Clear();
    CreateManager();  // the same bad text again, as at every start before a save
    EXPECT_NE(log.lines.back().text.find("kept under the key PlayerData.unreadable.1."), std::string::npos);
    EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerData.unreadable"), "first bad");
    EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerData.unreadable.1"), "second bad");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("PlayerData.unreadable.2"));
}

TEST_F(PlayerDataManagerTest, AnUnreadableTextThatCannotBeKeptIsNotSavedOver) {
    // Fills every place a copy could go: the plain key and the numbers 1 to 99, each with a
    // different text, so none of them counts as a copy already made.
    engine::PlayerPrefs::SetString("PlayerData.unreadable", "old 0");
    for (int n = 1; n < 100; ++n)
        engine::PlayerPrefs::SetString("PlayerData.unreadable." + std::to_string(n), "old " + std::to_string(n));
    engine::PlayerPrefs::SetString("PlayerData", "new bad");
    PlayerDataManager* manager = CreateManager();
    EXPECT_NE(log.lines.back().text.find("could not be kept aside"), std::string::npos) << log.lines.back().text;
    log.Clear();
    // With no copy made, the stored text is the only one left. Saving therefore refuses with an
    // error and leaves it untouched.
    manager->SavePlayerData();
    EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerData"), "new bad");
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(log.Count("[PlayerDataManager] Player Data Saved."), 0);
}

// One line tells how a save went: a write that only reached the memory store
// (the file could not be opened) is a failed save, never "Saved.".
TEST_F(PlayerDataManagerTest, ASaveIsReportedSavedOnlyWhenItReachedTheFile) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("parcel-save-line-" + std::to_string(::getpid()));
    fs::create_directories(root);
    // A directory can't be opened where a regular file stands, which forces the store to do
    // without a file. The temporary stream closes at the end of the statement, so the file exists
    // before the store is opened.
    std::ofstream(root / "file") << "a file where the data directory should be";
    struct Case {
        const char* name;
        fs::path dataDir;
        std::string outcome;
    };
    const Case cases[] = {
        {"a file store", root / "data", "[PlayerDataManager] Player Data Saved."},
        {"a file in place of the directory", root / "file",
         "[PlayerDataManager] Player Data Save Failed: the store in use keeps nothing after this run."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::Open(c.dataDir.string());
        PlayerDataManager* manager = CreateManager();
        log.Clear();
        manager->SavePlayerData();
        EXPECT_EQ(log.texts(), (std::vector<std::string>{"[PlayerDataManager] Saving Player Data.", c.outcome}));
        // Destruction takes effect at the end of a frame, so one frame is run to be rid of this
        // manager before the next case creates its own.
        engine::Destroy(&manager->gameObject());
        engine::FrameLoop::Run(0.02f);
    }
    // Moves the preferences off the directory before it is deleted.
    engine::PlayerPrefs::OpenInMemory();
    fs::remove_all(root);
}

// The number 99999999999 doesn't fit a 32-bit integer, 0 and 100001 lie outside the accepted
// levels, and language 12 is one past Arabic, 11. The remaining cases give a value of the wrong
// type. Each must cost exactly one warning and one field, while the load as a whole still
// succeeds.
TEST_F(PlayerDataManagerTest, AWrongFieldKeepsItsDefaultAndEveryOtherFieldSurvives) {
    struct Case {
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {"level", "\"x\""},
        {"level", "99999999999"},
        {"level", "-99999999999"},
        {"level", "2.5"},
        {"level", "0"},
        {"level", "-3"},
        {"level", "100001"},
        {"language", "12"},
        {"language", "-1"},
        {"language", "2147483647"},
        {"level", "{\"deep\":[1]}"},
        {"sound", "1"},
        {"version", "7"},
        {"hasLanguageChanged", "null"},
        {"lastPlayedDate", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.value);
        ResetEngine();
        engine::Application::SetVersionForTesting("1.0");
        log.Clear();
        // The good values differ from the defaults wherever it matters, for instance level 5
        // against 1 and sound off against on, so a field that was wrongly reset would be noticed.
        std::string text = "{\"version\":\"1.0\",\"sound\":false,\"haptic\":false,\"language\":6,"
                           "\"hasLanguageChanged\":true,\"firstPlayedDate\":\"first\",\"lastPlayedDate\":\"last\","
                           "\"level\":5}";
        // Put the bad value in place of the field's good one.
        const std::string key = std::string("\"") + c.field + "\":";
        // For "level" this points just behind "level": and the end falls on the closing brace, so
        // only the 5 is replaced. It relies on the good values containing no comma or closing
        // brace.
        const std::size_t at = text.find(key) + key.size();
        const std::size_t end = text.find_first_of(",}", at);
        text.replace(at, end - at, c.value);
        engine::PlayerPrefs::SetString("PlayerData", text);

        PlayerDataManager* manager = CreateManager();
        EXPECT_EQ(log.Errors(), 0);
        int warnings = 0;
        for (const auto& line : log.lines) {
            if (line.type != engine::LogType::Warning) continue;
            ++warnings;
            // Each warning has to name the field that was changed, so a complaint about a healthy
            // field fails the test.
            EXPECT_NE(line.text.find(std::string("field '") + c.field + "'"), std::string::npos) << line.text;
        }
        EXPECT_EQ(warnings, 1);
        EXPECT_EQ(log.Count("[PlayerDataManager] Player Data Loaded."), 1);

        const PlayerData defaults;
        // Built from the good values above, after which the one field under test goes back to its
        // default.
        PlayerData expected;
        expected.version = "1.0";
        expected.sound = false;
        expected.haptic = false;
        expected.language = GameLanguage::German;
        expected.hasLanguageChanged = true;
        expected.firstPlayedDate = "first";
        expected.lastPlayedDate = "last";
        expected.level = 5;
        const std::string field = c.field;
        if (field == "level") expected.level = defaults.level;
        if (field == "sound") expected.sound = defaults.sound;
        if (field == "language") expected.language = defaults.language;
        if (field == "version") expected.version = defaults.version;
        if (field == "hasLanguageChanged") expected.hasLanguageChanged = defaults.hasLanguageChanged;
        if (field == "lastPlayedDate") expected.lastPlayedDate = defaults.lastPlayedDate;
        const auto* data = manager->GetPlayerData<PlayerData>();
        // Comparing both records as JSON covers all stored fields at once, including the ones the
        // case didn't touch.
        EXPECT_EQ(engine::reflect::ToJson(*data), engine::reflect::ToJson(expected));
    }
}

// Cut down to 32 bits, 99999999999 would become 1215752191, which looks like a real level. The
// default 1 is saved instead, and the valid language 4 beside it survives the round trip.
TEST_F(PlayerDataManagerTest, AnOutOfRangeLevelIsNotStoredBackWrapped) {
    engine::PlayerPrefs::SetString("PlayerData", "{\"level\":99999999999,\"language\":4}");
    CreateManager()->SavePlayerData();
    const auto stored = engine::reflect::Json::parse(engine::PlayerPrefs::GetString("PlayerData"));
    EXPECT_EQ(stored["level"], 1);
    EXPECT_EQ(stored["language"], 4);
}

// Reset replaces the record in use and writes it without a separate save. The stored version is
// the application's 3.0, stamped as in a normal save.
TEST_F(PlayerDataManagerTest, ResetWritesDefaultsWithCurrentVersionAtOnce) {
    engine::Application::SetVersionForTesting("3.0");
    engine::PlayerPrefs::SetString("PlayerData", "{\"version\":\"3.0\",\"level\":7,\"sound\":false}");
    PlayerDataManager* manager = CreateManager();
    // Confirms that the stored level 7 was really loaded; otherwise finding 1 after the reset
    // would prove nothing.
    ASSERT_EQ(manager->GetPlayerData<PlayerData>()->level, 7);
    log.Clear();
    manager->ResetPlayerData();
    EXPECT_EQ(log.texts().front(), "[PlayerDataManager] Reset playerdata.");
    EXPECT_EQ(manager->GetPlayerData<PlayerData>()->level, 1);
    const auto stored = engine::reflect::Json::parse(engine::PlayerPrefs::GetString("PlayerData"));
    EXPECT_EQ(stored["level"], 1);
    EXPECT_EQ(stored["sound"], true);
    EXPECT_EQ(stored["version"], "3.0");
}

}  // namespace
