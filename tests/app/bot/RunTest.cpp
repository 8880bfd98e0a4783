// The executable as a user runs it: --autoplay with a fixed frame time
// repeats exactly, a recorded run replays to the same end, and a file that
// is not a recording is refused with exit code 2.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../support/ExecutableFixture.h"
#include "engine/platform/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

class RunTest : public ExecutableFixture {
protected:
    // Analytics lines of a run, without their time stamps.
    std::vector<nlohmann::json> Analytics(const std::string& dataDir, const char* file) const {
        std::vector<nlohmann::json> lines = Lines(dir / dataDir / "analytics" / file);
        for (nlohmann::json& line : lines) line.erase("time");
        return lines;
    }

    // The saved player record, without its dates.
    nlohmann::json Record(const std::string& dataDir) const {
        engine::PlayerPrefs::Open((dir / dataDir).string());
        const std::string text = engine::PlayerPrefs::GetString("PlayerData");
        engine::PlayerPrefs::Close();
        if (text.empty()) return nullptr;
        nlohmann::json record = nlohmann::json::parse(text);
        record.erase("firstPlayedDate");
        record.erase("lastPlayedDate");
        return record;
    }

    void Write(const fs::path& file, const std::string& text) const { std::ofstream(file) << text; }
};

// Long enough to clear level 1 and play into level 2.
const std::string kAutoplay = "--autoplay --fixed-dt 0.02 --frames 2500";

TEST_F(RunTest, AutoplayRepeatsAndItsRecordingReplaysToTheSameEnd) {
    const fs::path recording = dir / "run.rec";
    ASSERT_EQ(Parcel(kAutoplay + " --record " + recording.string(), "first"), 0);
    ASSERT_EQ(Parcel(kAutoplay, "second"), 0);
    // The replay takes its frame time from the recording and stops where it ended.
    const fs::path again = dir / "replay.rec";
    ASSERT_EQ(Parcel("--replay " + recording.string() + " --record " + again.string(), "replay"), 0);

    const auto lines = Analytics("first", "gameanalytics.jsonl");
    int completes = 0;
    for (const auto& line : lines)
        if (line.value("status", "") == "Complete") {
            ++completes;
            EXPECT_GT(line.value("score", 0), 0);
        }
    EXPECT_GE(completes, 1) << "the bot cleared level 1";
    for (const char* file : {"gameanalytics.jsonl", "vela.jsonl"}) {
        EXPECT_EQ(Analytics("second", file), Analytics("first", file)) << file << ": two runs, same flags";
        EXPECT_EQ(Analytics("replay", file), Analytics("first", file)) << file << ": the replay";
    }
    const nlohmann::json record = Record("first");
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record.value("level", 0), 2) << "the run was in level 2 when it stopped";
    EXPECT_EQ(Record("second"), record);
    EXPECT_EQ(Record("replay"), record);

    // The recording: its header, the bot's presses, drags and releases, the end.
    const auto recorded = Lines(recording);
    ASSERT_GE(recorded.size(), 3u);
    EXPECT_EQ(recorded.front()["format"], "parcel-input-recording");
    EXPECT_EQ(recorded.front()["fixedDt"], 0.02);
    EXPECT_EQ(recorded.front()["screen"], nlohmann::json::array({540, 960}));
    EXPECT_EQ(recorded.back()["event"], "end");
    EXPECT_EQ(recorded.back()["frame"], 2500);
    int downs = 0, moves = 0, ups = 0;
    for (const auto& line : recorded) {
        const std::string event = line.value("event", "");
        downs += event == "down";
        moves += event == "move";
        ups += event == "up";
    }
    EXPECT_EQ(downs, ups);
    EXPECT_GT(moves, 0);
    // Re-recorded while replaying, the input is the same, line for line.
    EXPECT_EQ(Lines(again), recorded);
}

TEST_F(RunTest, WhatIsNotARecordingIsRefusedWithExitCode2) {
    const std::string header = R"({"format":"parcel-input-recording","version":1,"seed":1,"fixedDt":0.02})";
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "not an input recording"},
        {"empty", "", "not an input recording"},
        {"other json", R"({"call":"initialize","frame":0})" "\n", "not an input recording"},
        {"version", R"({"format":"parcel-input-recording","version":9,"seed":1,"fixedDt":0.02})" "\n", "version"},
        {"no seed", R"({"format":"parcel-input-recording","version":1,"fixedDt":0.02})" "\n", "seed"},
        {"bad dt", R"({"format":"parcel-input-recording","version":1,"seed":1,"fixedDt":-1})" "\n", "fixedDt"},
        {"unknown event", header + "\n" R"({"frame":3,"event":"jump"})" "\n", "unknown event"},
        {"no position", header + "\n" R"({"frame":3,"event":"down"})" "\n", "\"x\""},
        {"negative frame", header + "\n" R"({"frame":-3,"event":"back"})" "\n", "frame"},
        {"huge frame", header + "\n" R"({"frame":9223372036854775807,"event":"back"})" "\n", "from 0 to 2147483647"},
        {"backwards", header + "\n" R"({"frame":5,"event":"back"})" "\n" R"({"frame":4,"event":"back"})" "\n",
         "backwards"},
        {"after end", header + "\n" R"({"frame":5,"event":"end"})" "\n" R"({"frame":6,"event":"back"})" "\n",
         "after the end"},
        {"not json", header + "\n" "frame 3 down\n", "not a JSON object"},
        {"huge screen", R"({"format":"parcel-input-recording","version":1,"seed":1,"fixedDt":0.02,"screen":[65536,65536]})" "\n",
         "from 1 to 8192"},
        {"NUL", header + "\n" R"({"frame":3,"event":"back"})" + std::string("\0", 1) + R"({"frame":1,"event":"back"})" "\n",
         ":2: a NUL byte"},
    };
    for (const auto& c : cases) {
        const fs::path file = dir / "input.rec";
        Write(file, c.text);
        std::string errors;
        EXPECT_EQ(Parcel("--replay " + file.string(), "data", &errors), 2) << c.name;
        EXPECT_NE(errors.find(c.says), std::string::npos) << c.name << ": " << errors;
    }
    std::string errors;
    EXPECT_EQ(Parcel("--replay " + (dir / "missing.rec").string(), "data", &errors), 2);
    EXPECT_NE(errors.find("cannot read"), std::string::npos) << errors;

    // A good recording with flags that contradict it.
    const fs::path good = dir / "good.rec";
    Write(good, header + "\n" R"({"frame":2,"event":"end"})" "\n");
    EXPECT_EQ(Parcel("--replay " + good.string(), "data"), 0);
    EXPECT_EQ(Parcel("--replay " + good.string() + " --fixed-dt 0.03", "data", &errors), 2);
    EXPECT_NE(errors.find("differs from the recording"), std::string::npos) << errors;
    EXPECT_EQ(Parcel("--replay " + good.string() + " --autoplay", "data", &errors), 2);
    EXPECT_NE(errors.find("--autoplay"), std::string::npos) << errors;
    // A recording that cannot be written is a failed run.
    EXPECT_EQ(Parcel("--frames 2 --record " + (dir / "no" / "such" / "dir.rec").string(), "data", &errors), 1);
    EXPECT_NE(errors.find("cannot write the recording"), std::string::npos) << errors;
}

// The README's picture of the complete screen is this recording played back:
// a change to level 1 that it no longer clears leaves the picture and the
// recipe beside it wrong, so it is recorded again with the level.
TEST_F(RunTest, TheDocumentedRunOfLevel1StillClearsIt) {
    const fs::path result = dir / "result.json";
    std::string errors;
    ASSERT_EQ(Parcel("--replay " PARCEL_SOURCE_DIR "/docs/level1-clear.rec --result-file " + result.string(), "data",
                     &errors),
              0)
        << errors;
    const auto lines = Lines(result);
    ASSERT_EQ(lines.size(), 1u) << errors;
    EXPECT_EQ(lines[0]["level"], 1);
    EXPECT_EQ(lines[0]["result"], "cleared") << lines[0];
    EXPECT_EQ(lines[0]["catches"], lines[0]["receivers"]) << "the picture shows three stars: " << lines[0];
}

TEST_F(RunTest, AHeadlessReplayWithoutAnEndLineStopsAfterItsLastEvent) {
    // What a run that was killed leaves behind: the header and its events, no end line.
    const fs::path cut = dir / "cut.rec";
    Write(cut, R"({"format":"parcel-input-recording","version":1,"seed":1,"fixedDt":0.02,"screen":[540,960]})" "\n"
               R"({"frame":30,"event":"down","x":270,"y":700})" "\n" R"({"frame":40,"event":"up","x":270,"y":600})" "\n");
    const fs::path again = dir / "again.rec";
    std::string errors;
    ASSERT_EQ(Parcel("--replay " + cut.string() + " --record " + again.string(), "data", &errors), 0) << errors;
    EXPECT_NE(errors.find("no end line; the replay stops after its last event, at frame 41"), std::string::npos) << errors;
    const auto lines = Lines(again);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2]["frame"], 40);
    EXPECT_EQ(lines.back(), (nlohmann::json{{"frame", 41}, {"event", "end"}})) << "it ran 41 frames";
}

TEST_F(RunTest, HelpListsTheInputFlags) {
    const std::string help = Help();
    for (const char* flag : {"--autoplay", "--record FILE", "--replay FILE"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

}  // namespace
