// The executable facing bad input: an empty data directory, a hang-up, a save
// that cannot land at quit, control characters in a flag.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "engine/platform/KeyValueStore.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The runs started while one lives read this asset root; the other tests keep theirs.
struct AssetRoot {
    std::optional<std::string> previous;
    explicit AssetRoot(const fs::path& root) {
        if (const char* value = std::getenv("PARCEL_ASSETS")) previous = value;
        ::setenv("PARCEL_ASSETS", root.c_str(), 1);
    }
    ~AssetRoot() {
        if (previous)
            ::setenv("PARCEL_ASSETS", previous->c_str(), 1);
        else
            ::unsetenv("PARCEL_ASSETS");
    }
};

// With --verbose, the line that says the first frame is done and a stop signal is heard.
const char* kRunning = "[Parcel] Running:";
// The main scene's start-up is through its last write to the store (the
// local player's id) and the frames that follow are short.
const char* kStartedUp = "[SocialManager] Authentication succeed.";

class BadInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        parcel_ = fs::path(PARCEL_BINARY_DIR) / "parcel";
        if (!fs::exists(parcel_)) GTEST_SKIP() << "build the parcel executable first";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("parcel-badinput-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        output_ = dir_ / "output.txt";
    }
    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Starts parcel with args, its standard output and error going to output_.
    void Start(const std::vector<std::string>& args) {
        std::vector<std::string> all = {parcel_.string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        ASSERT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    // Waits for the run to end; its exit code, or -signal when a signal ended it.
    int Finish() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    // Waits for the run to end, at most limit; its exit code as Finish says,
    // or nullopt when it is still running then.
    std::optional<int> FinishWithin(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    int Run(const std::vector<std::string>& args) {
        Start(args);
        return Finish();
    }
    std::string Output() const {
        std::ifstream file(output_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    bool WaitForOutput(const std::string& text) const {
        for (int i = 0; i < 2000; ++i) {
            if (Output().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // A run of the main scene that goes on until it is told to stop.
    std::vector<std::string> Endless() const {
        return {"--headless", "--fixed-dt", "0.02", "--data-dir", (dir_ / "data").string()};
    }

    fs::path parcel_;
    fs::path dir_;
    fs::path output_;
    pid_t pid_ = -1;
};

TEST_F(BadInputTest, AnEmptyDataDirIsAUsageError) {
    EXPECT_EQ(Run({"--headless", "--frames", "1", "--data-dir", ""}), 2);
    EXPECT_NE(Output().find("--data-dir"), std::string::npos) << Output();
}

TEST_F(BadInputTest, HangUpSavesAndExitsLikeTerminate) {
    for (const int signal : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(signal);
        fs::remove_all(dir_ / "data");
        Start(Endless());
        ASSERT_TRUE(WaitForOutput(kStartedUp)) << Output();
        ::kill(pid_, signal);
        EXPECT_EQ(Finish(), 0) << Output();
        engine::KeyValueStore store;
        ASSERT_TRUE(store.Open((dir_ / "data" / "playerprefs.db").string()));
        const std::string record = store.GetString("PlayerData");
        // The quit step stamped the date and saved.
        EXPECT_NE(record.find("\"lastPlayedDate\":\""), std::string::npos) << record;
        EXPECT_EQ(record.find("\"lastPlayedDate\":\"\""), std::string::npos) << record;
    }
}

TEST_F(BadInputTest, ASaveThatFailsAtQuitEndsWithAnError) {
    Start(Endless());
    ASSERT_TRUE(WaitForOutput(kStartedUp)) << Output();
    // Another program holding the store's write lock makes every write fail
    // once the game's wait for the lock runs out. A write still under way
    // is waited out before the lock is taken.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir_ / "data" / "playerprefs.db").c_str(), &holder, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    sqlite3_busy_timeout(holder, 10000);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(holder);
    ::kill(pid_, SIGTERM);
    EXPECT_EQ(Finish(), 1) << Output();
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // The quit step waits out the store's lock and reports the save it could
    // not make; the stop signal's bound is over once the quit step begins.
    const std::string out = Output();
    EXPECT_NE(out.find("[Parcel] The player data could not be saved at quit"), std::string::npos) << out;
    EXPECT_NE(out.find("[Parcel] Stopped by SIGTERM; the quit step could not save."), std::string::npos) << out;
    EXPECT_EQ(out.find("[StopSignal]"), std::string::npos) << out;
}

TEST_F(BadInputTest, ABrokenSceneEndsTheRunWithCode1AndNamesTheFile) {
    const fs::path assets = dir_ / "assets";
    fs::create_directories(assets / "Templates");
    std::ofstream(assets / "Templates" / "Far.json") << R"({"name": "Far", "transform": {"position": [1e400, 0, 0]}})";
    struct Case {
        std::string scene;
        std::string names;  // the file the error line names, under the asset root
        const char* says;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "transform": {"position": [1e400, 0, 0]}}]})", "Scenes/Broken.json", "number overflow"},
        {R"({"objects": [{"template": "Far"}]})", "Templates/Far.json", "number overflow"},
        {std::string(R"({"objects": []})") + '\0' + "[]", "Scenes/Broken.json", "a NUL byte"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Component"}]}]})", "Scenes/Broken.json",
         "not a component that can be placed"},
    };
    const AssetRoot root(assets);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        fs::create_directories(assets / "Scenes");
        std::ofstream(assets / "Scenes" / "Broken.json", std::ios::binary) << c.scene;
        EXPECT_EQ(Run({"--headless", "--frames", "1", "--scene", "Broken", "--data-dir", (dir_ / "data").string()}), 1);
        const std::string out = Output();
        EXPECT_NE(out.find((assets / c.names).string() + ": "), std::string::npos) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

// A scene whose frames run long (700 bodies in one spot, all in
// contact) cannot hold off a stop: SIGTERM and SIGINT end the run. How long
// the frames take is up to the machine, so either ending is right: the quit
// step reached and the record saved (code 0), or the run cut short before
// it (code 1). The limit only keeps a hang from stalling the suite.
TEST_F(BadInputTest, AStopSignalEndsARunWhoseFramesRunLong) {
    const fs::path assets = dir_ / "assets";
    fs::create_directories(assets / "Scenes");
    {
        std::ofstream scene(assets / "Scenes" / "Crowd.json");
        scene << R"({"objects": [)";
        for (int i = 0; i < 700; ++i)
            scene << (i ? "," : "") << R"({"name": "Box)" << i << R"(", "transform": {"position": [0, )" << (i % 10) * 0.01
                  << R"(, 0]}, "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})";
        scene << "]}";
    }
    const AssetRoot root(assets);
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        Start({"--headless", "--scene", "Crowd", "--fixed-dt", "0.02", "--verbose", "--data-dir",
               (dir_ / "data").string()});
        ASSERT_TRUE(WaitForOutput(kRunning)) << Output();
        ::kill(pid_, signal);
        const std::optional<int> code = FinishWithin(std::chrono::seconds(60));
        ASSERT_TRUE(code) << "still running a minute after the signal";
        const std::string out = Output();
        const std::string name = signal == SIGTERM ? "SIGTERM" : "SIGINT";
        const bool ordinary = out.find("[Parcel] Stopped by " + name + "; the quit step's save is done.") != std::string::npos;
        // Cut by either bound: the frame's work, or a frame stuck waiting.
        const bool cut =
            out.find("[StopSignal] " + name + ": the run did not reach its quit step within ") != std::string::npos;
        EXPECT_NE(ordinary, cut) << out;
        // Cut short before the quit step, the run does not end as a success.
        EXPECT_EQ(*code, cut ? 1 : 0) << out;
    }
}

TEST_F(BadInputTest, ControlCharactersFromTheCommandLineComeOutEscaped) {
    struct Case {
        std::vector<std::string> args;
        const char* escaped;
    };
    const std::string data = (dir_ / "data").string();
    const Case cases[] = {
        {{"--headless", "--frames", "1", "--data-dir", data, "--scene", "No\x1b[2JScene\nFAKE"},
         "No\\x1b[2JScene\\nFAKE"},
        {{"--bogus\x1b]0;title\x07"}, "--bogus\\x1b]0;title\\x07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_NE(Run(c.args), 0);
        const std::string out = Output();
        EXPECT_NE(out.find(c.escaped), std::string::npos) << out;
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
        EXPECT_EQ(out.find("\nFAKE"), std::string::npos) << out;
    }
}

}  // namespace
