// The recorder writes what each input phase applied, whoever fed it; the
// replayer feeds it back so that every phase sees the same pointer state.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputRecording.h"
#include "engine/loop/FrameLoop.h"

namespace {

using engine::Input;
using engine::InputEvent;
using Kind = engine::InputEvent::Kind;

// Input is fed by hand, stepped phase by phase, written to a recording and read back, and the
// replay must give the same answers as the live run. Each phase's answers become one comparable
// snapshot, so a run is a list of snapshots and two runs are compared whole. The tests share the
// engine's static input state and one temporary file per test, and the fixture resets the first
// and removes the second. A recorder has to be open before anything is fed, and Finish comes
// before the file is loaded. The table tests write the file's text themselves to probe the limits
// of the loader.
struct PhaseState {
    bool down, held, up, back;
    float x, y;
    // Equality is exact on the floats too, so a coordinate whose value changed on its way through
    // the file makes the replay comparison fail.
    bool operator==(const PhaseState&) const = default;
};

// BeginFrame has to come first: fed events stay pending until it applies them, so reading the
// buttons before it would give the answers of the previous phase. The values are returned in the
// order in which PhaseState declares its fields.
PhaseState Phase() {
    Input::BeginFrame();
    const auto p = Input::mousePosition();
    return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0), Input::backKeyDown(),
            p.x, p.y};
}

// Five phases of input: a press, a drag with two moves in one frame, a
// release and a press-and-release between two phases, the back key.
std::vector<PhaseState> FeedScript() {
    // Five phases are run over seven fed events: down; move, move; up, back; nothing; down, up.
    // The tests' expected frame numbers and event indices are counted from this script, so a
    // change here has to be carried over to them.
    std::vector<PhaseState> seen;
    Input::FeedPointerDown({10.5f, 20.25f});
    seen.push_back(Phase());
    Input::FeedPointerMove({11.0f, 21.0f});
    // The snapshot can show one position for this phase, yet both moves are expected in the
    // recording. The 0.1f has no exact binary form, which makes it a good check that the number
    // survives being written as text.
    Input::FeedPointerMove({12.125f, 0.1f});
    seen.push_back(Phase());
    Input::FeedPointerUp({12.125f, 0.1f});
    Input::FeedBackKey();
    seen.push_back(Phase());
    // A quiet phase adds no event but still counts as a frame, which moves the last press to frame
    // 4.
    seen.push_back(Phase());  // nothing fed
    Input::FeedPointerDown({300, 400});
    Input::FeedPointerUp({300, 400});
    seen.push_back(Phase());
    return seen;
}

class InputRecordingTest : public ::testing::Test {
protected:
    // The reset makes frame numbers start from 0, as the expected event frames assume. The process
    // id and the test's name keep parallel runs and different tests from writing the same file.
    void SetUp() override {
        engine::FrameLoop::Reset();
        file = std::filesystem::temp_directory_path() /
               ("parcel-input-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".rec");
    }
    void TearDown() override {
        engine::FrameLoop::Reset();
        std::filesystem::remove(file);
    }
    std::filesystem::path file;
};

TEST_F(InputRecordingTest, ARecordedRunReplaysPhaseForPhase) {
    engine::RecordingHeader header;
    header.seed = 4242;
    header.fixedDt = 0.02f;
    std::string error;
    // The recorder is never handed an event by the test: once open, it picks up what the input
    // phases apply.
    auto recorder = engine::InputRecorder::Open(file.string(), header, error);
    ASSERT_NE(recorder, nullptr) << error;
    const std::vector<PhaseState> recorded = FeedScript();
    // Five phases have run, so the frame counter passed here is the 5 later expected in
    // recording->frames.
    recorder->Finish(Input::frame());
    EXPECT_FALSE(recorder->failed());

    // The recorder is still alive at this point, so the load finds a complete file only if Finish
    // has already written everything out.
    auto recording = engine::InputRecording::Load(file.string(), error);
    ASSERT_TRUE(recording) << error;
    EXPECT_EQ(recording->header.seed, 4242u);
    ASSERT_TRUE(recording->header.fixedDt);
    EXPECT_EQ(*recording->header.fixedDt, 0.02f);
    EXPECT_EQ(recording->frames, 5);
    // The order is down, move, move, up, back, down, up. Index 2 is therefore the second move,
    // index 4 the back key and index 5 the press of the fifth phase, which is frame 4 counted from
    // 0.
    ASSERT_EQ(recording->events.size(), 7u);
    EXPECT_EQ(recording->events[0].frame, 0);
    EXPECT_EQ(recording->events[2].event, (InputEvent{Kind::PointerMove, {12.125f, 0.1f}})) << "positions exact";
    EXPECT_EQ(recording->events[4].event.kind, Kind::BackKey);
    EXPECT_EQ(recording->events[5].frame, 4);

    // Played back from a fresh start, every phase sees what it saw.
    engine::FrameLoop::Reset();
    // The recording is moved into the replayer, so every check on its contents has to stand above
    // this line.
    engine::InputReplayer replayer(std::move(*recording));
    std::vector<PhaseState> replayed;
    for (int i = 0; i < 5; ++i) {
        // FeedDue goes before the phase, because only what is fed by then can be applied in the
        // same frame.
        replayer.FeedDue();
        replayed.push_back(Phase());
    }
    EXPECT_TRUE(replayer.exhausted());
    EXPECT_EQ(replayed, recorded);
}

TEST_F(InputRecordingTest, DiscardedInputIsNeitherAppliedNorRecorded) {
    std::string error;
    auto recorder = engine::InputRecorder::Open(file.string(), engine::RecordingHeader{}, error);
    ASSERT_NE(recorder, nullptr) << error;
    Input::FeedPointerDown({5, 5});
    // This phase applies the press, so that there is a held button which the dropped release would
    // have ended.
    Phase();
    Input::FeedPointerUp({9, 9});  // the live input a replay drops
    Input::FeedBackKey();
    Input::DiscardPending();
    const PhaseState after = Phase();
    EXPECT_TRUE(after.held) << "the release was dropped";
    EXPECT_FALSE(after.back);
    // The position stays at 5 and not 9, since the dropped release took its coordinates with it.
    EXPECT_EQ(after.x, 5.0f);
    recorder->Finish(Input::frame());

    auto recording = engine::InputRecording::Load(file.string(), error);
    ASSERT_TRUE(recording) << error;
    EXPECT_FALSE(recording->header.fixedDt) << "real time";
    // Only the press reached a phase; the release and the back key were fed while the recorder was
    // open, yet leave no line.
    ASSERT_EQ(recording->events.size(), 1u);
    EXPECT_EQ(recording->events[0].event.kind, Kind::PointerDown);
}

}  // namespace

namespace {

TEST_F(InputRecordingTest, TheHeaderScreenIsBoundedAndANulByteIsAnError) {
    // The closing brace is left off so that each row can add its own fields. The row with both
    // sides 65536 has an area of 2^32, which wraps to 0 in 32 bits, so a check on the area alone
    // could miss it. Column 27 counts from 1: the object before the NUL is 26 characters long.
    const std::string head = R"({"format":"parcel-input-recording","version":1,"seed":1,"fixedDt":0.02)";
    const struct {
        std::string text;
        const char* error;  // null: it loads
    } cases[] = {
        {head + R"(,"screen":[8192,8192]})" "\n", nullptr},
        {head + R"(,"screen":[8193,960]})" "\n", ":1: the header's screen must be [width, height] in pixels, from 1 to 8192"},
        {head + R"(,"screen":[540,65536]})" "\n", "from 1 to 8192"},
        {head + R"(,"screen":[65536,65536]})" "\n", "from 1 to 8192"},
        {head + "}\n" + R"({"frame":3,"event":"back"})" + std::string("\0", 1) + R"({"frame":1,"event":"jump"})" "\n",
         ":2: a NUL byte at column 27"},
        {head + "}" + std::string("\0", 1) + "\n", ":1: a NUL byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Load opens it. Opening it also empties the file of the previous row.
        std::ofstream(file, std::ios::binary) << c.text;
        std::string error;
        const auto recording = engine::InputRecording::Load(file.string(), error);
        if (!c.error) {
            ASSERT_TRUE(recording) << error;
            // The width can be a constant because a single row loads; another loading row with a
            // different width would need its own expected value.
            EXPECT_EQ(recording->header.screenWidth, 8192);
            continue;
        }
        EXPECT_FALSE(recording);
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the file's path and a colon.
        EXPECT_EQ(error.rfind(file.string() + ":", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace

namespace {

// The header's start level, and a line length cap: a file without newlines
// (/dev/zero) is refused after its first few kilobytes, not read whole.
TEST_F(InputRecordingTest, TheHeaderCarriesAStartLevelAndALineHasALengthCap) {
    const std::string head = R"({"format":"parcel-input-recording","version":1,"seed":1,"fixedDt":0.02)";
    const struct {
        std::string text;
        std::optional<int> level;  // what loads
        const char* error;         // null: it loads
    } cases[] = {
        {head + "}\n", std::nullopt, nullptr},
        {head + R"(,"level":3})" "\n", 3, nullptr},
        {head + R"(,"level":100000})" "\n", 100000, nullptr},
        {head + R"(,"level":0})" "\n", std::nullopt, ":1: the header's level must be a level number from 1 to 100000"},
        {head + R"(,"level":-3})" "\n", std::nullopt, "the header's level"},
        {head + R"(,"level":"3"})" "\n", std::nullopt, "the header's level"},
        {head + R"(,"level":100001})" "\n", std::nullopt, "the header's level"},
        {head + "}\n" + std::string(engine::InputRecording::kMaxLineBytes, ' ') + "\n", std::nullopt, nullptr},
        {head + "}\n" + std::string(engine::InputRecording::kMaxLineBytes + 1, ' ') + "\n", std::nullopt,
         ":2: longer than 4096 bytes"},
        {std::string(100000, 'x'), std::nullopt, ":1: longer than 4096 bytes"},
    };
    for (const auto& c : cases) {
        // One row is 100000 characters long, so the trace is cut to keep a failure readable.
        SCOPED_TRACE(c.text.substr(0, 120));
        std::ofstream(file, std::ios::binary) << c.text;
        std::string error;
        const auto recording = engine::InputRecording::Load(file.string(), error);
        if (!c.error) {
            ASSERT_TRUE(recording) << error;
            // Comparing the optionals also covers the rows without a level, where an empty value
            // is expected and not 0. The row with exactly kMaxLineBytes spaces loads: the newline
            // is not counted, and a blank line is no error.
            EXPECT_EQ(recording->header.level, c.level);
            continue;
        }
        EXPECT_FALSE(recording);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    // This device never ends and never sends a newline, so without the cap the read would not
    // return.
    EXPECT_FALSE(engine::InputRecording::Load("/dev/zero", error));
    EXPECT_EQ(error, "/dev/zero:1: longer than 4096 bytes; a recording's lines are short");

    // The recorder writes the level it was given, and only then.
    for (const std::optional<int> level : {std::optional<int>(), std::optional<int>(7)}) {
        engine::RecordingHeader header;
        header.seed = 5;
        header.level = level;
        auto recorder = engine::InputRecorder::Open(file.string(), header, error);
        ASSERT_TRUE(recorder) << error;
        recorder->Finish(0);
        // Destroying the recorder before the load lets the next round reopen the same path with no
        // earlier writer on it. Finish(0) above also shows that a recording of no frames loads.
        recorder.reset();
        const auto back = engine::InputRecording::Load(file.string(), error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->header.level, level);
    }
}

}  // namespace
