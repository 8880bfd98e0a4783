// The managers' shortcuts of the game's components.

#include "GameTestSupport.h"
#include "Scripts/Goal.h"

namespace {

using gametest::GameFixture;
using gametest::kDt;

// Opens the protected shortcuts for the test.
class SoundProbe : public Framework::Components::Game::GameBehaviourBase {
    PARCEL_TYPE(SoundProbe, ::Framework::Components::Game::GameBehaviourBase)
public:
    static void Describe(engine::reflect::Fields<SoundProbe>&) {}
    using GameBehaviourBase::analyticsManager;
    using GameBehaviourBase::PlaySound;
};

class GameBehaviourBaseTest : public GameFixture {};

// The empty name comes first: Played() must still be empty after it, so that the list compared at
// the end holds the two later plays alone.
TEST_F(GameBehaviourBaseTest, PlaySoundAllowsDuplicatesAndIgnoresAnEmptyName) {
    MakeSounds();
    auto* probe = world().CreateGameObject("Probe")->AddComponent<SoundProbe>();
    Frames(1, kDt);
    probe->PlaySound("");
    EXPECT_TRUE(Played().empty());
    probe->PlaySound("Pop");
    probe->PlaySound("Pop");
    EXPECT_EQ(Played(), (std::vector<std::string>{"Pop", "Pop"}));
    EXPECT_EQ(log.Errors(), 0);
}

// One probe is asked before and after the manager is made. A shortcut that kept its first answer
// would still return null the second time.
TEST_F(GameBehaviourBaseTest, TheManagersAreLookedUpAtEachCall) {
    auto* probe = world().CreateGameObject("Probe")->AddComponent<SoundProbe>();
    EXPECT_EQ(probe->analyticsManager(), nullptr);
    auto* analytics = MakeAnalytics();
    EXPECT_EQ(probe->analyticsManager(), analytics);
    probe->PlaySound("Pop");  // no sound manager: one error line naming the component and its object
    ASSERT_EQ(log.Errors(), 1);
    EXPECT_NE(log.lines.back().text.find("'Probe'"), std::string::npos) << log.lines.back().text;
}

TEST_F(GameBehaviourBaseTest, AGoalsArrowBouncesAndItsTweenGoesWithTheGoal) {
    engine::GameObject* goalObject = MakeFromTemplate("Goal", engine::Vector3(0.0f));
    engine::Transform& arrow = goalObject->GetComponent<Goal>()->arrow->transform();
    // Read before the first frame, while the tween has not yet moved the arrow.
    const float rest = arrow.localPosition().y;
    // Ten frames of 0.02 s are half of the 0.4 s rise, so the arrow is expected midway between its
    // rest height and 3.6.
    Frames(10, kDt);  // 0.2 s of 0.4
    EXPECT_NEAR(arrow.localPosition().y, rest + (3.6f - rest) * 0.5f, 0.02f);
    Frames(10, kDt);
    EXPECT_NEAR(arrow.localPosition().y, rest, 0.02f) << "it jumps back and rises again";
    engine::Destroy(goalObject);
    // These frames give a tween that outlived its goal the chance to reach for the destroyed arrow
    // and log an error.
    Frames(5, kDt);
    EXPECT_EQ(log.Errors(), 0) << ::testing::PrintToString(log.texts());
}

}  // namespace
