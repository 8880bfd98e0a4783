/*
 * Exercises the SQLite key-value store and the static PlayerPrefs interface, on files and in
 * memory, checking what survives a reopen, a killed process, a damaged file and an unreachable
 * path. The fixture gives each test its own directory and captures log messages, so a test can
 * tell a silent success from a reported recovery. The damage tests put a bad file in place, open
 * the store on it and compare bytes to see that the old content was set aside. PlayerPrefs keeps
 * its state between calls, so the fixture closes it after each test.
 */
#include "engine/platform/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::Log;
using engine::LogType;
using engine::PlayerPrefs;

namespace {

// A missing file reads as an empty string, so comparing the result with non-empty bytes also
// proves that the file exists.
std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Replaces any existing content. The stream closes on return, so the bytes can be read by whatever
// opens the path next.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

// The seed shifts the byte pattern after the text: the first generated byte is 1 for seed 1 and 2
// for seed 2. Two bad files can thus be told apart.
std::string Garbage(char seed) {
    std::string bytes = "this is not a database, just some player's notes\n";
    for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 31 + seed) & 0xff));
    return bytes;
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep test processes running side by side out of each
        // other's directories.
        dir_ = fs::temp_directory_path() /
               ("parcel_kvs_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Log::SetSink([this](LogType type, const std::string& message) { logs_.emplace_back(type, message); });
    }
    // The sink captures this fixture, so it is cleared before the fixture goes away. PlayerPrefs
    // is closed before the directory holding its file is removed.
    void TearDown() override {
        Log::SetSink(nullptr);
        PlayerPrefs::Close();
        fs::remove_all(dir_);
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& [type, message] : logs_)
            if (type == LogType::Error) errors.push_back(message);
        return errors;
    }

    fs::path dir_;
    std::vector<std::pair<LogType, std::string>> logs_;
};

TEST_F(KeyValueStoreTest, RoundTripOverwriteAndDelete) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(":memory:"));
    EXPECT_FALSE(store.HasKey("PlayerData"));
    EXPECT_EQ(store.GetString("PlayerData", "none"), "none");

    // Texts that would break a query built by concatenation, an embedded NUL,
    // non-ASCII text and the empty value all come back unchanged.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"PlayerData", R"({"version":"0.1.0","level":3})"},
        {"it's'; DROP TABLE prefs;--", "value with ' and \" and ?1"},
        {std::string("nul\0key", 7), std::string("nul\0value", 9)},
        {"언어", "日本語 العربية"},
        {"empty", ""},
    };
    for (const auto& [key, value] : entries) store.SetString(key, value);
    for (const auto& [key, value] : entries) {
        EXPECT_TRUE(store.HasKey(key));
        EXPECT_EQ(store.GetString(key, "fallback"), value);
    }
    // The key above is seven bytes, with a NUL after "nul". Had it been cut there, it would be
    // found under this shorter name.
    EXPECT_FALSE(store.HasKey("nul"));

    store.SetString("PlayerData", "second");
    EXPECT_EQ(store.GetString("PlayerData"), "second");

    store.DeleteKey("PlayerData");
    EXPECT_FALSE(store.HasKey("PlayerData"));
    EXPECT_TRUE(store.HasKey("empty"));
    store.DeleteAll();
    for (const auto& entry : entries) EXPECT_FALSE(store.HasKey(entry.first));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(KeyValueStoreTest, ReopenedFileKeepsEveryWrite) {
    const std::string path = (dir_ / "prefs.db").string();
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        store.SetString("a", "1");
        store.SetString("b", "2");
        store.SetString("a", "3");
        store.DeleteKey("b");
    }
    KeyValueStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.GetString("a"), "3");
    EXPECT_FALSE(reopened.HasKey("b"));
}

// A file store commits into its write-ahead log without a disk flush and
// copies the log back on a thread of its own: a process killed at any point
// after SetString returned still leaves every committed value. The writes
// here fill the log several times over, so the copies and the log's
// restarts happen while the writer goes on.
TEST_F(KeyValueStoreTest, AKilledWriterLosesNoCommittedWrite) {
    const std::string path = (dir_ / "prefs.db").string();
    // 50 keys over 40 rounds make 2000 writes of roughly 1500 bytes each, about 3 MB in total.
    constexpr int kKeys = 50;
    constexpr int kRounds = 40;
    // The prefix identifies the round, the length and letter the key: key 27 in round 3 gives "3:"
    // and 1527 times 'b'.
    auto value = [](int key, int round) { return std::to_string(round) + ":" + std::string(1500 + key, 'a' + key % 26); };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit or the signal, never by returning, so it cannot go on to run
    // the remaining tests. Codes 3, 4 and 5 tell a failed open, a failed write and a signal that
    // did not end it apart.
    if (child == 0) {
        KeyValueStore store;
        if (!store.Open(path)) ::_exit(3);
        for (int round = 0; round < kRounds; ++round)
            for (int key = 0; key < kKeys; ++key)
                if (!store.SetString("k" + std::to_string(key), value(key, round))) ::_exit(4);
        ::raise(SIGKILL);  // no close, no checkpoint at exit
        ::_exit(5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended with " << WEXITSTATUS(status);
    // SQLite normally deletes this file when the last connection closes cleanly, so finding it
    // confirms that the writer was cut off.
    EXPECT_TRUE(fs::exists(path + "-wal"));

    KeyValueStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    // Only the last round may remain, so key 0 must read "39:" followed by 1500 times 'a'.
    for (int key = 0; key < kKeys; ++key) EXPECT_EQ(reopened.GetString("k" + std::to_string(key)), value(key, kRounds - 1));
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(fs::exists(path + ".corrupt"));
    // Write-ahead mode is recorded in the database file itself, so a plain SQLite connection can
    // confirm what the store chose.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char** rows = nullptr;
    int rowCount = 0, columns = 0;
    ASSERT_EQ(sqlite3_get_table(db, "PRAGMA journal_mode", &rows, &rowCount, &columns, nullptr), SQLITE_OK);
    ASSERT_EQ(rowCount, 1);
    // sqlite3_get_table puts the column names first: rows[0] is the heading and rows[1] the single
    // value.
    EXPECT_STREQ(rows[1], "wal");
    sqlite3_free_table(rows);
    sqlite3_close(db);
}

TEST_F(KeyValueStoreTest, GarbageFileIsMovedAsideIntactAndAFreshStoreStarts) {
    const fs::path path = dir_ / "prefs.db";
    const std::string first = Garbage(1);
    WriteBytes(path, first);

    KeyValueStore store;
    ASSERT_TRUE(store.Open(path.string()));
    const fs::path corrupt = dir_ / "prefs.db.corrupt";
    EXPECT_EQ(ReadBytes(corrupt), first);
    EXPECT_FALSE(store.HasKey("PlayerData"));
    store.SetString("PlayerData", "fresh");
    EXPECT_EQ(store.GetString("PlayerData"), "fresh");

    // One recovery logs exactly one error, and it names both the original path and the place the
    // file went to.
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path.string()), std::string::npos);
    EXPECT_NE(errors[0].find(corrupt.string()), std::string::npos);
    // The path must be released before the test writes a second bad file over it.
    store.Close();

    // A second bad file never replaces the first one moved aside.
    const std::string second = Garbage(2);
    WriteBytes(path, second);
    ASSERT_TRUE(store.Open(path.string()));
    EXPECT_EQ(ReadBytes(corrupt), first);
    EXPECT_EQ(ReadBytes(dir_ / "prefs.db.corrupt.1"), second);
    EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(KeyValueStoreTest, DatabaseWithAnUnreadablePrefsTableIsMovedAside) {
    const fs::path path = dir_ / "prefs.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // This is a valid SQLite file whose prefs table has only an integer column k. The table's
    // shape, not the file format, is what makes the store give it up.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(k INTEGER); INSERT INTO prefs VALUES(7);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Read after the connection is closed, so these are the final bytes that the moved file must
    // match.
    const std::string original = ReadBytes(path);

    KeyValueStore store;
    ASSERT_TRUE(store.Open(path.string()));
    EXPECT_EQ(ReadBytes(dir_ / "prefs.db.corrupt"), original);
    store.SetString("k", "v");
    EXPECT_EQ(store.GetString("k"), "v");
    EXPECT_EQ(Errors().size(), 1u);
}

// The store does not create missing parent directories. After the failed open, reads still work
// and return the caller's fallback.
TEST_F(KeyValueStoreTest, UnreachablePathFailsWithoutTouchingAnything) {
    KeyValueStore store;
    const fs::path path = dir_ / "missing" / "prefs.db";
    EXPECT_FALSE(store.Open(path.string()));
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_EQ(store.GetString("k", "fallback"), "fallback");
    EXPECT_FALSE(store.HasKey("k"));
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors()[0].find(path.string()), std::string::npos);
}

TEST_F(KeyValueStoreTest, PlayerPrefsCreatesItsDirectoryAndPersists) {
    const fs::path dataDir = dir_ / "data" / "nested";
    PlayerPrefs::Open(dataDir.string());
    // PlayerPrefs takes a directory and adds the file name itself, unlike KeyValueStore, which
    // takes the full path.
    EXPECT_EQ(PlayerPrefs::path(), (dataDir / "playerprefs.db").string());
    PlayerPrefs::SetString("PlayerData", "{}");
    PlayerPrefs::Close();
    EXPECT_TRUE(fs::is_regular_file(dataDir / "playerprefs.db"));

    // Used without being opened: a store in memory, not the file.
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerData"));
    EXPECT_EQ(PlayerPrefs::path(), ":memory:");

    PlayerPrefs::Open(dataDir.string());
    EXPECT_EQ(PlayerPrefs::GetString("PlayerData"), "{}");
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerData"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(KeyValueStoreTest, PlayerPrefsFallsBackToMemoryWhenNoFileCanBeOpened) {
    const fs::path blocker = dir_ / "file";
    WriteBytes(blocker, "x");  // a file where the data directory should be
    // No directory can be created beneath a regular file, so opening has to fail here whatever the
    // permissions are.
    PlayerPrefs::Open((blocker / "data").string());
    EXPECT_EQ(PlayerPrefs::path(), ":memory:");
    PlayerPrefs::SetString("k", "v");
    EXPECT_EQ(PlayerPrefs::GetString("k"), "v");
    EXPECT_FALSE(Errors().empty());
    EXPECT_EQ(ReadBytes(blocker), "x");
}

TEST_F(KeyValueStoreTest, WritesThatMissTheAskedForFileAreCountedAsLost) {
    // The count carries over between tests in one process, so the checks compare against its
    // starting value instead of zero.
    const long before = PlayerPrefs::lostWrites();
    PlayerPrefs::Open((dir_ / "data").string());
    EXPECT_TRUE(PlayerPrefs::SetString("k", "v"));
    PlayerPrefs::OpenInMemory();  // asked for memory: nothing is lost
    PlayerPrefs::SetString("k", "v");
    EXPECT_EQ(PlayerPrefs::lostWrites(), before);

    fs::create_directories(dir_ / "blocked" / "playerprefs.db");  // a directory where the file should be
    PlayerPrefs::Open((dir_ / "blocked").string());
    EXPECT_EQ(PlayerPrefs::path(), ":memory:");
    // The call still reports success, so its return value does not show that the write missed the
    // file; the counter does.
    EXPECT_TRUE(PlayerPrefs::SetString("k", "v"));  // kept in memory only
    EXPECT_EQ(PlayerPrefs::lostWrites(), before + 1);
}

}  // namespace
