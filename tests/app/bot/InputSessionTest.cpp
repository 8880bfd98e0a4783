// The run's seed and input sources: a fixed frame time means a fixed seed,
// a replay brings its own seed and frame time and ends where it was recorded.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>
#include <vector>

#include "InputSession.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/loop/FrameLoop.h"

namespace {

// A session turns the run's options into a seed, a frame time, an input source and a stopping
// point, and these tests check each of them from outside. Prepare reads the options and the replay
// file, Install then applies the result to the engine, and Done is asked with the number of frames
// run so far. Seeding is judged by drawing eight numbers from the engine's shared random generator
// and comparing the lists. Because that generator, the screen and the input are global, the
// fixture resets the frame loop around each test.
std::vector<float> Draws() {
    std::vector<float> values;
    for (int i = 0; i < 8; ++i) values.push_back(engine::Random::value());
    return values;
}

class InputSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Reset();
        file = std::filesystem::temp_directory_path() /
               ("parcel-session-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".rec");
    }
    void TearDown() override {
        engine::FrameLoop::Reset();
        std::filesystem::remove(file);
    }
    std::filesystem::path file;
};

TEST_F(InputSessionTest, FixedFrameTimeRunsDrawTheSameRandomNumbers) {
    std::vector<float> first;
    for (int run = 0; run < 2; ++run) {
        // The two runs start from different seeds, 1000 and 1001, so equal draws can only come
        // from the session seeding the generator itself.
        engine::Random::InitState(1000 + run);  // whatever came before
        Options options;
        options.fixedDt = 0.02f;
        InputSession session;
        std::string error;
        // Prepare reports success as 0, while Install below reports it as true.
        ASSERT_EQ(session.Prepare(options, error), 0) << error;
        EXPECT_EQ(session.seed(), InputSession::kFixedDtSeed);
        ASSERT_TRUE(session.Install(engine::World::Get(), true, error)) << error;
        if (run == 0)
            first = Draws();
        else
            EXPECT_EQ(Draws(), first);
    }
}

TEST_F(InputSessionTest, AReplayBringsItsSeedAndFrameTimeAndEndsWhereTheRecordingDid) {
    std::ofstream(file) << R"({"format":"parcel-input-recording","version":1,"seed":77,"fixedDt":0.025,"screen":[300,600]})" "\n"
                        << R"({"frame":1,"event":"down","x":3,"y":4})" "\n"
                        << R"({"frame":3,"event":"end"})" "\n";
    Options options;
    options.replay = file.string();
    InputSession session;
    std::string error;
    ASSERT_EQ(session.Prepare(options, error), 0) << error;
    EXPECT_EQ(session.seed(), 77u);
    // The options came in without a frame time; Prepare writes the recorded one back into the
    // caller's object, so the caller has to read it after this call.
    ASSERT_TRUE(options.fixedDt);
    EXPECT_EQ(*options.fixedDt, 0.025f);
    ASSERT_TRUE(session.Install(engine::World::Get(), true, error)) << error;
    EXPECT_EQ(engine::Screen::width(), 300) << "headless, the replay takes the recorded screen";
    EXPECT_EQ(engine::Screen::height(), 600);
    const std::vector<float> drawn = Draws();
    // Seeding by hand with 77 and getting the same eight numbers shows that Install used the
    // file's seed and left the sequence at its start.
    engine::Random::InitState(77);
    EXPECT_EQ(drawn, Draws());

    // The replay feeds through the input phase: the press lands in frame 1.
    engine::FrameLoop::Run(0.025f);
    // Frames count from 0, so the first Run is frame 0 and the press marked frame 1 is not due
    // until the second.
    EXPECT_FALSE(engine::Input::GetMouseButton(0));
    engine::FrameLoop::Run(0.025f);
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    EXPECT_EQ(engine::Input::mousePosition().x, 3.0f);
    EXPECT_FALSE(session.Done(2));
    EXPECT_TRUE(session.Done(3));

    Options withFrames;
    withFrames.replay = file.string();
    // An explicit frame count outranks the recording's end at 3. The answer needs Prepare alone,
    // as this session is never installed.
    withFrames.frames = 10;
    InputSession longer;
    ASSERT_EQ(longer.Prepare(withFrames, error), 0) << error;
    EXPECT_FALSE(longer.Done(3)) << "--frames decides";
}

TEST_F(InputSessionTest, AHeadlessReplayWithoutAnEndLineStopsAfterItsLastEvent) {
    const std::string header = R"({"format":"parcel-input-recording","version":1,"seed":5,"fixedDt":0.02})" "\n";
    const struct {
        const char* name;
        std::string text;
        bool headless;
        std::optional<long> stopsAfter;  // frames run; none: until it is stopped
    } cases[] = {
        {"events", header + R"({"frame":2,"event":"down","x":1,"y":1})" "\n" R"({"frame":5,"event":"back"})" "\n", true, 6},
        {"no events", header, true, 0},
        {"in a window", header + R"({"frame":5,"event":"back"})" "\n", false, std::nullopt},
    };
    // An event in frame 5 needs frames 0 to 5 to run, hence the stop after 6. A headless replay
    // with no events is over before its first frame.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file) << c.text;
        Options options;
        options.replay = file.string();
        InputSession session;
        std::string error;
        ASSERT_EQ(session.Prepare(options, error), 0) << error;
        ASSERT_TRUE(session.Install(engine::World::Get(), c.headless, error)) << error;
        if (c.stopsAfter) {
            // A stop after 0 frames has no earlier frame to ask about.
            if (*c.stopsAfter > 0) {
                EXPECT_FALSE(session.Done(*c.stopsAfter - 1)) << "the frame of the last event runs";
            }
            EXPECT_TRUE(session.Done(*c.stopsAfter));
        } else {
            // The large count stands in for a run that goes on until someone stops it.
            EXPECT_FALSE(session.Done(1000000));
        }
        // The rows share one test, so the engine is reset here as well as in the fixture, while
        // the session is still in scope.
        engine::FrameLoop::Reset();
    }
}

}  // namespace
