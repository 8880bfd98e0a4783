/*
 * Runs particle effects and a demo scene from the asset library frame by frame, and checks
 * particle counts, motion, active flags and logged errors. Drawing is replaced by the fixture's
 * hook, which only collects draws, and the random generator starts from a fixed seed.
 */
#include <gtest/gtest.h>

#include "FxTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace {

using engine::ParticleSystem;

class FxAssetsTest : public fx_test::FxTest {
protected:
    // Drops the loaded assets first, while the engine that the base class tears down is still up.
    void TearDown() override {
        engine::Assets::Clear();
        fx_test::FxTest::TearDown();
    }
};

TEST_F(FxAssetsTest, OneShotTemplatesPlayOnceAndSwitchThemselvesOff) {
    for (const char* name : {"FxConfetti", "FxPuff"}) {
        // A new capture for each effect, so that an error is reported under the name of the one
        // that logged it.
        LogCapture log;
        engine::GameObject* effect = engine::Instantiate(engine::Assets::Template(name));
        auto* ps = effect->GetComponent<ParticleSystem>();
        ASSERT_NE(ps, nullptr) << name;
        Frames(3);
        EXPECT_GT(ps->particleCount(), 5) << name;
        EXPECT_FALSE(draws.empty()) << name;
        Frames(150);  // 3 s
        EXPECT_FALSE(effect->activeSelf()) << name;
        EXPECT_EQ(ps->particleCount(), 0) << name;
        EXPECT_EQ(log.Errors(), 0) << name;
    }
}

TEST_F(FxAssetsTest, RibbonsFallFromAbove) {
    engine::GameObject* ribbons = engine::Instantiate(engine::Assets::Template("FxRibbons"));
    // Moved before the first frame, so the particles are emitted from the new height.
    ribbons->transform().set_position({0, 5, 0});
    auto* ps = ribbons->GetComponent<ParticleSystem>();
    Frames(100);  // 2 s
    std::vector<engine::Particle> p;
    ASSERT_GT(ps->GetParticles(p), 50);
    for (const auto& q : p) {
        EXPECT_LT(q.velocity.y, 0.0f);
        EXPECT_LT(q.position.y, 5.0f + 0.75f + 1e-4f);
    }
}

TEST_F(FxAssetsTest, DemoSceneRunsItsEmittersTrailAndAnimators) {
    LogCapture log;
    engine::World::Get().Adopt(engine::Assets::ReadScene("FxDemo"), engine::World::Get().activeSceneHandle());
    Frames(90, 0.0166f);
    EXPECT_EQ(log.Errors(), 0);
    const auto systems = engine::FindObjectsOfType<ParticleSystem>();
    ASSERT_EQ(systems.size(), 2u);
    for (ParticleSystem* s : systems) EXPECT_GT(s->particleCount(), 20) << s->gameObject().name();
    auto* trail = engine::FindObjectOfType<engine::TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    EXPECT_GT(trail->positionCount(), 10);
    // Every animator in the scene must have entered a named state.
    for (engine::Animator* a : engine::FindObjectsOfType<engine::Animator>()) EXPECT_NE(a->currentStateName(), "");
}

}  // namespace
