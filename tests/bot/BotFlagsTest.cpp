// The bot's flags as a user gives them to the executable: an idle bot loses
// level 1 and retries it, a noisy bot repeats its run from its seed, --level
// starts the run at a level, and a bad mode, noise, seed or level is refused
// with exit code 2.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

class BotFlagsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("parcel-bot-flags-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // build/parcel headless on its own data directory; the exit code, and what it wrote to stderr.
    int Parcel(const std::string& flags, const std::string& dataDir, std::string* errors = nullptr) const {
        const fs::path err = dir / "stderr.txt";
        const std::string command = std::string("env -u DISPLAY ") + PARCEL_BINARY_DIR + "/parcel --headless " +
                                    flags + " --data-dir " + (dir / dataDir).string() + " >" +
                                    (dir / "stdout.txt").string() + " 2>" + err.string();
        const int status = std::system(command.c_str());
        if (errors) {
            std::ifstream in(err);
            errors->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The publisher SDK's level calls of a run: "call level score".
    std::vector<std::string> LevelCalls(const std::string& dataDir) const {
        std::vector<std::string> out;
        std::ifstream in(dir / dataDir / "analytics" / "vela.jsonl");
        for (std::string text; std::getline(in, text);) {
            if (text.empty()) continue;
            const auto line = nlohmann::json::parse(text);
            const std::string call = line.value("call", "");
            if (call.rfind("level_", 0) == 0)
                out.push_back(call + " " + line["level"].dump() + " " + line["score"].dump());
        }
        return out;
    }

    fs::path dir;
};

TEST_F(BotFlagsTest, AnIdleBotLosesLevelOneAndRetriesIt) {
    // From the loading scene: home, PLAY, three receivers go by, the fail screen, RETRY, PLAY again.
    ASSERT_EQ(Parcel("--autoplay=idle --fixed-dt 0.02 --frames 1800", "idle"), 0);
    const auto calls = LevelCalls("idle");
    ASSERT_GE(calls.size(), 3u) << ::testing::PrintToString(calls);
    EXPECT_EQ(calls[0], "level_started 1 0");
    EXPECT_EQ(calls[1], "level_failed 1 0");
    EXPECT_EQ(calls[2], "level_started 1 0") << "RETRY went home with the same level";
    for (const std::string& call : calls) EXPECT_EQ(call.find("complete"), std::string::npos) << call;
}

TEST_F(BotFlagsTest, ANoisyRunRepeatsFromItsSeed) {
    const std::string noisy = "--autoplay --autoplay-noise 1.2 --fixed-dt 0.02 --frames 2600";
    ASSERT_EQ(Parcel(noisy + " --autoplay-seed 42", "first"), 0);
    ASSERT_EQ(Parcel(noisy + " --autoplay-seed 42", "second"), 0);
    const auto calls = LevelCalls("first");
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(LevelCalls("second"), calls);
}

TEST_F(BotFlagsTest, ALevelFlagStartsTheRunThereAndALevelTheGameLacksIsRefused) {
    // Level 3 played, cleared and continued into level 4; nothing of level 1.
    ASSERT_EQ(Parcel("--autoplay --level 3 --fixed-dt 0.02 --frames 2600", "third"), 0);
    const auto calls = LevelCalls("third");
    ASSERT_GE(calls.size(), 3u) << ::testing::PrintToString(calls);
    EXPECT_EQ(calls[0], "level_started 3 0");
    EXPECT_EQ(calls[1].rfind("level_complete 3 ", 0), 0u) << calls[1];
    EXPECT_EQ(calls[2], "level_started 4 0");

    // The range is the game's own list: known once the game is loaded.
    std::string errors;
    EXPECT_EQ(Parcel("--autoplay --level 999 --fixed-dt 0.02 --frames 600", "missing", &errors), 2);
    EXPECT_NE(errors.find("--level 999: the game has "), std::string::npos) << errors;
    EXPECT_TRUE(LevelCalls("missing").empty()) << "no level was started";
}

TEST_F(BotFlagsTest, ABadModeNoiseOrSeedIsRefused) {
    const struct {
        const char* flags;
        const char* says;
    } cases[] = {
        {"--autoplay=fast", "play or idle"},
        {"--autoplay=", "play or idle"},
        {"--autoplay --autoplay-noise -0.5", "--autoplay-noise"},
        {"--autoplay --autoplay-noise 11", "--autoplay-noise"},
        {"--autoplay --autoplay-noise nan", "--autoplay-noise"},
        {"--autoplay --autoplay-noise", "needs a value"},
        {"--autoplay --autoplay-seed -1", "--autoplay-seed"},
        {"--autoplay --autoplay-seed 4294967296", "--autoplay-seed"},
        {"--autoplay --autoplay-seed 1.5", "--autoplay-seed"},
        {"--autoplay-noise 0.5", "need --autoplay"},
        {"--autoplay-seed 3", "need --autoplay"},
        {"--level 0", "--level takes a level number"},
        {"--level -2", "--level takes a level number"},
        {"--level two", "--level takes a level number"},
        {"--level 2.5", "--level takes a level number"},
        {"--level 99999999999", "--level takes a level number"},
        {"--level", "needs a value"},
    };
    for (const auto& c : cases) {
        std::string errors;
        EXPECT_EQ(Parcel(std::string(c.flags) + " --frames 1", "data", &errors), 2) << c.flags;
        EXPECT_NE(errors.find(c.says), std::string::npos) << c.flags << ": " << errors;
    }
    EXPECT_EQ(Parcel("--autoplay=play --autoplay-noise 0 --autoplay-seed 4294967295 --frames 1", "data"), 0);

    const std::string command = std::string(PARCEL_BINARY_DIR) + "/parcel --help > " + (dir / "help.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir / "help.txt");
    const std::string help((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* flag : {"--autoplay=idle", "--autoplay-noise S", "--autoplay-seed N", "--level N"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

}  // namespace
