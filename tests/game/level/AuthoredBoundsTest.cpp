// What a level file may author is bounded, so that no frame runs away: a
// number outside its range is refused when the file is read, with the file,
// object and field named; and what code sets (a test, a script) past those
// bounds still costs a frame no more than any other.

#include <cfloat>
#include <cmath>

#include "GameTestSupport.h"
#include "Scripts/Pedestrian.h"
#include "Scripts/SidewalkMover.h"

namespace {

using engine::Vector3;
using gametest::GameFixture;
using gametest::kDt;

class AuthoredBoundsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        MakeSounds();
        MakeStore();
        game = MakeController(nullptr, nullptr, 1);
        Frames(1, kDt);
        log.Clear();
    }
    // What reading a level file of one entry says; "" when it reads.
    static std::string ReadError(const std::string& entry) {
        try {
            engine::Assets::BuildScene("Templates/LevelX.json",
                                       engine::reflect::Json::parse(R"({"objects": [)" + entry + "]}"));
        } catch (const engine::reflect::ReadError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(AuthoredBoundsTest, NumbersOutsideTheirRangeAreRefusedNamingFileObjectAndField) {
    const auto mover = [](const std::string& fields) {
        return R"({"template": "MovingGoal", "name": "Goal 4", "components": [{"type": "SidewalkMover", "fields": )" +
               fields + "}]}";
    };
    const auto walker = [](const std::string& fields) {
        return R"({"template": "Pedestrian", "name": "Walker", "components": [{"type": "Pedestrian", "fields": )" +
               fields + "}]}";
    };
    const auto placed = [](const std::string& transform) {
        return R"({"name": "Prop", "transform": )" + transform + "}";
    };
    const struct {
        std::string entry;
        const char* says;  // null: it reads
    } cases[] = {
        {mover(R"({"distance": 4.6, "speed": 1.4})"), nullptr},
        {mover(R"({"distance": 50, "speed": 10})"), nullptr},
        {mover(R"({"speed": 1e9})"), "field 'speed': the number 1000000000.0 is outside the range 0.0 to 10.0"},
        {mover(R"({"speed": 3.4e38})"), "field 'speed'"},
        {mover(R"({"speed": -1})"), "field 'speed'"},
        {mover(R"({"distance": 1e-30})"), nullptr},  // tiny is fine: a frame's cost does not depend on it
        {mover(R"({"distance": 51})"), "field 'distance': the number 51.0 is outside the range 0.0 to 50.0"},
        {walker(R"({"speed": 1.2, "distance": 7.0})"), nullptr},
        {walker(R"({"speed": 1e30})"), "field 'speed'"},
        {walker(R"({"distance": -3})"), "field 'distance'"},
        {placed(R"({"position": [290, 0, -6.2]})"), nullptr},
        {placed(R"({"position": [3e38, 0, 0]})"), "field 'position': the number 3"},
        {placed(R"({"scale": [1, 1e5, 1]})"), "field 'scale'"},
        {placed(R"({"rotation": [0, 1e30, 0]})"), "field 'rotation'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string error = ReadError(c.entry);
        if (!c.says) {
            EXPECT_EQ(error, "");
            continue;
        }
        EXPECT_EQ(error.rfind("Templates/LevelX.json: object '", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// Values no file can author, set in code: each frame is one move, the
// mover stays on its stretch of sidewalk and its position stays finite.
TEST_F(AuthoredBoundsTest, AMovingReceiverCostsOneMoveAFrameWhateverItsSpeedAndDistance) {
    const struct {
        float speed, distance;
    } cases[] = {{1e9f, 6.0f}, {FLT_MAX, 6.0f}, {1.5f, 1e-30f}, {FLT_MAX, 1e-30f}, {1e9f, FLT_MAX / 4}, {1.5f, 6.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.speed << " " << c.distance);
        engine::GameObject* placed = MakeFromTemplate("MovingGoal", Vector3(0.0f));
        SidewalkMover* mover = placed->GetComponent<SidewalkMover>();
        mover->speed = c.speed;
        mover->distance = c.distance;
        const Vector3 start = placed->transform().position();
        for (int frame = 0; frame < 20; ++frame) {
            Frames(1, kDt);  // returns: the old loop never did for the tiny distances
            const Vector3 now = placed->transform().position();
            ASSERT_TRUE(std::isfinite(now.x) && std::isfinite(now.y) && std::isfinite(now.z));
            EXPECT_GE(mover->travelled(), 0.0f);
            EXPECT_LE(mover->travelled(), c.distance);
            EXPECT_NEAR(glm::length(now - start), mover->travelled(), 1e-3f * std::max(1.0f, mover->travelled()));
        }
        engine::Destroy(placed);
        Frames(1, kDt);
    }
    EXPECT_EQ(log.Errors(), 0);
}

}  // namespace
