// The bot's flags as a user gives them to the executable: an idle bot loses
// level 1 and retries it, a noisy bot repeats its run from its seed, --level
// starts the run at a level, and a bad mode, noise, seed or level is refused
// with exit code 2.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../support/ExecutableFixture.h"

namespace {

// Runs the executable itself through Parcel and judges each run from outside, by its exit code,
// its error text and the files it leaves. Every run is given a data directory name, and LevelCalls
// turns that directory's analytics into short strings that can be compared in order. Runs whose
// logs are read use separate directories, so one run's calls never count for another. Fixed frame
// time and a frame limit bound the length of the played runs.
class BotFlagsTest : public ExecutableFixture {
protected:
    // The publisher SDK's level calls of a run: "call level score".
    std::vector<std::string> LevelCalls(const std::string& dataDir) const {
        std::vector<std::string> out;
        for (const nlohmann::json& line : Lines(dir / dataDir / "analytics" / "vela.jsonl")) {
            const std::string call = line.value("call", "");
            // Searching backwards from position 0 can only match at the very start, so this is a
            // prefix test. A line without "call" reads as an empty string and is passed over; a
            // level line must carry both "level" and "score".
            if (call.rfind("level_", 0) == 0)
                out.push_back(call + " " + line["level"].dump() + " " + line["score"].dump());
        }
        return out;
    }
};

// 1800 frames of 0.02 s are 36 s of game time, enough for the loss and for the second start that
// follows RETRY.
TEST_F(BotFlagsTest, AnIdleBotLosesLevelOneAndRetriesIt) {
    // From the loading scene: home, PLAY, three receivers go by, the fail screen, RETRY, PLAY again.
    ASSERT_EQ(Parcel("--autoplay=idle --fixed-dt 0.02 --frames 1800", "idle"), 0);
    const auto calls = LevelCalls("idle");
    // Asserted, not just expected, because the lines below index the first three calls.
    ASSERT_GE(calls.size(), 3u) << ::testing::PrintToString(calls);
    EXPECT_EQ(calls[0], "level_started 1 0");
    EXPECT_EQ(calls[1], "level_failed 1 0");
    EXPECT_EQ(calls[2], "level_started 1 0") << "RETRY went home with the same level";
    for (const std::string& call : calls) EXPECT_EQ(call.find("complete"), std::string::npos) << call;
}

TEST_F(BotFlagsTest, ANoisyRunRepeatsFromItsSeed) {
    const std::string noisy = "--autoplay --autoplay-noise 1.2 --fixed-dt 0.02 --frames 2600";
    ASSERT_EQ(Parcel(noisy + " --autoplay-seed 42", "first"), 0);
    // Same flags and seed but another data directory, so the two logs stay apart and can be
    // compared whole.
    ASSERT_EQ(Parcel(noisy + " --autoplay-seed 42", "second"), 0);
    const auto calls = LevelCalls("first");
    // Two empty logs would also be equal; the run has to have started a level and gone on from
    // there for the comparison to mean anything.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(LevelCalls("second"), calls);
}

TEST_F(BotFlagsTest, ALevelFlagStartsTheRunThereAndALevelTheGameLacksIsRefused) {
    // Level 3 played, cleared and continued into level 4; nothing of level 1.
    ASSERT_EQ(Parcel("--autoplay --level 3 --fixed-dt 0.02 --frames 3400", "third"), 0);
    const auto calls = LevelCalls("third");
    ASSERT_GE(calls.size(), 3u) << ::testing::PrintToString(calls);
    EXPECT_EQ(calls[0], "level_started 3 0");
    // Only the start is compared, as the score is not fixed here. The space after the 3 keeps a
    // level such as 30 from matching.
    EXPECT_EQ(calls[1].rfind("level_complete 3 ", 0), 0u) << calls[1];
    EXPECT_EQ(calls[2], "level_started 4 0");

    // The range is the game's own list: known once the game is loaded.
    std::string errors;
    // Unlike a malformed number, which is refused in a run of one frame, 999 is well formed and
    // refused only after loading, hence the 600 frames.
    EXPECT_EQ(Parcel("--autoplay --level 999 --fixed-dt 0.02 --frames 600", "missing", &errors), 2);
    EXPECT_NE(errors.find("--level 999: the game has "), std::string::npos) << errors;
    EXPECT_TRUE(LevelCalls("missing").empty()) << "no level was started";
}

TEST_F(BotFlagsTest, ARecordingCarriesItsStartLevelIntoTheReplay) {
    const std::string recording = (dir / "third.rec").string();
    ASSERT_EQ(Parcel("--autoplay --level 3 --fixed-dt 0.02 --frames 700 --record " + recording, "recorded"), 0);
    const auto calls = LevelCalls("recorded");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "level_started 3 0");
    std::string errors;
    // No --level, --autoplay or frame time is given: what the replay needs has to come from the
    // recording.
    ASSERT_EQ(Parcel("--replay " + recording, "replayed", &errors), 0) << errors;
    EXPECT_EQ(LevelCalls("replayed"), calls) << "level 3 again, not level 1";
    EXPECT_NE(errors.find("[Replay] The recording started at level 3; so does the replay."), std::string::npos) << errors;

    // A replay that cannot start there says so.
    EXPECT_EQ(Parcel("--replay " + recording + " --level 2", "other", &errors), 2);
    EXPECT_NE(errors.find("--level 2 differs from the recording's level 3"), std::string::npos) << errors;
    std::ifstream in(recording);
    // Reads the whole file into rest. The extra parentheses around the first iterator keep the
    // line from being parsed as a function declaration.
    std::string header, rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    header = rest.substr(0, rest.find('\n'));
    // The header is the start of rest, so a position found in it is valid in rest too. Searching
    // only the header keeps the edit off the later lines.
    const std::size_t at = header.find("\"level\":3");
    ASSERT_NE(at, std::string::npos) << header;
    // 9 is the length of "level":3 with its quotes: seven characters for the quoted key, the colon
    // and the digit.
    rest.replace(at, 9, "\"level\":999");
    // The unnamed stream is closed at the end of this statement, so the new text is on disk before
    // the next run opens it.
    std::ofstream(recording, std::ios::trunc) << rest;
    EXPECT_EQ(Parcel("--replay " + recording, "missing", &errors), 2);
    EXPECT_NE(errors.find("--level 999: the game has "), std::string::npos) << errors;
}

TEST_F(BotFlagsTest, AResultFileGetsTheFirstAttemptsOutcomeAndTheRunStopsThere) {
    const struct {
        const char* flags;
        // Doubles as the data directory's name, which is how LevelCalls finds the run's log
        // further down.
        const char* result;
    } cases[] = {{"--autoplay --level 2", "cleared"}, {"--autoplay=idle", "lost"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const std::filesystem::path file = dir / "result.json";
        // Both cases write the same path; without this the second could pass on the file left by
        // the first.
        std::filesystem::remove(file);
        // Far more frames than the attempt takes: the result ends the run.
        ASSERT_EQ(Parcel(std::string(c.flags) + " --fixed-dt 0.02 --frames 20000 --result-file " + file.string(),
                         c.result),
                  0);
        const std::vector<nlohmann::json> lines = Lines(file);
        ASSERT_EQ(lines.size(), 1u);
        const nlohmann::json& r = lines[0];
        EXPECT_EQ(r["result"], c.result);
        const bool cleared = std::string(c.result) == "cleared";
        EXPECT_EQ(r["level"], cleared ? 2 : 1);
        // A cleared run must keep all its hearts and a lost one has none. Catches follow the same
        // pattern: every receiver or zero.
        EXPECT_EQ(r["hearts"], cleared ? r["maxHearts"].get<int>() : 0);
        EXPECT_GT(r["seconds"].get<double>(), 10.0);
        EXPECT_EQ(r["catches"], cleared ? r["receivers"].get<int>() : 0);
        EXPECT_EQ(r["score"].get<int>() > 0, cleared);
        const auto calls = LevelCalls(c.result);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().rfind(cleared ? "level_complete" : "level_failed", 0), 0u) << "nothing after the attempt";
    }
    std::string errors;
    // The flag that follows must not be swallowed as the file name.
    EXPECT_EQ(Parcel("--autoplay --result-file --frames 1", "data", &errors), 2);
    EXPECT_NE(errors.find("needs a value"), std::string::npos) << errors;
    // The directory "none" is never created, so the file cannot be opened. That is a failure while
    // running, exit code 1, not a refused flag, which gives 2.
    EXPECT_EQ(Parcel("--autoplay --fixed-dt 0.02 --frames 20000 --result-file " + (dir / "none" / "r.json").string(),
                     "unwritable", &errors),
              1);
    EXPECT_NE(errors.find("could not write the result file"), std::string::npos) << errors;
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
        // One frame is enough, since these flags are refused on their own text, without the game's
        // level list.
        EXPECT_EQ(Parcel(std::string(c.flags) + " --frames 1", "data", &errors), 2) << c.flags;
        EXPECT_NE(errors.find(c.says), std::string::npos) << c.flags << ": " << errors;
    }
    // The accepted edges: zero noise, and 4294967295, the largest 32-bit unsigned value, one below
    // the seed refused in the table.
    EXPECT_EQ(Parcel("--autoplay=play --autoplay-noise 0 --autoplay-seed 4294967295 --frames 1", "data"), 0);

    const std::string help = Help();
    for (const char* flag : {"--autoplay=idle", "--autoplay-noise S", "--autoplay-seed N", "--level N", "--result-file FILE"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

}  // namespace
