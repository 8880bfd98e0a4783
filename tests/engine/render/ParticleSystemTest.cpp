/*
 * Checks how a particle system emits, moves, stops, draws and loads from JSON. Tests build their
 * systems through a factory that silences emission and motion, apply their own settings while the
 * object is inactive, then activate it and step the frame loop with chosen time steps. Results are
 * read as particle counts, copied particle data or recorded draw items. Expected values follow
 * from frames times step, multiplied by the time scale and the simulation speed. Tests that
 * simulate several cases in one body reset the frame loop before each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "FxTestSupport.h"
#include "engine/assets/Assets.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"

namespace {

using engine::ParticleSystem;
using engine::ParticleSystemStopAction;
using engine::Vector3;

class ParticleSystemTest : public fx_test::FxTest {
protected:
    // A quiet emitter: nothing emitted unless the test asks, long-lived,
    // motionless particles from the origin. The object is activated after
    // `configure`, so playOnAwake sees the final settings.
    ParticleSystem* MakeSystem(const std::function<void(ParticleSystem&)>& configure = {},
                               engine::GameObject* parent = nullptr, const std::string& name = "Emitter") {
        engine::GameObject* go = Make(name, parent);
        // Switched off before the component is added; otherwise the system could start with its
        // default settings before the lines below change them.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        // The quiet values come before configure, so a test can override any of them.
        ps->emission.rateOverTime = 0.0f;
        ps->shape.enabled = false;
        ps->main.startLifetime = 100.0f;
        ps->main.startSpeed = 0.0f;
        if (configure) configure(*ps);
        go->SetActive(true);
        return ps;
    }
};

// The expected count is rate times speed times dt times frames, rounded down. For the fourth case:
// 10 * 2 * 0.0166 * 100 = 33.2, so 33.
struct RateCase {
    float rate;
    float simulationSpeed;
    float dt;
    int frames;
    int expected;
};

TEST_F(ParticleSystemTest, RateOverTimeEmitsWholeParticlesAndCarriesFractions) {
    const RateCase cases[] = {
        {10.0f, 1.0f, 0.0166f, 100, 16},  // 1.66 s
        {50.0f, 1.0f, 0.02f, 25, 25},     // lands exactly on a whole particle
        {7.5f, 1.0f, 0.1f, 10, 7},        // 7.5 owed: the half waits
        {10.0f, 2.0f, 0.0166f, 100, 33},  // twice the simulation speed: 3.32 s
        {10.0f, 0.0f, 0.0166f, 100, 0},
    };
    for (const RateCase& c : cases) {
        engine::FrameLoop::Reset();
        ParticleSystem* ps = MakeSystem([&](ParticleSystem& s) {
            s.emission.rateOverTime = c.rate;
            s.main.simulationSpeed = c.simulationSpeed;
            // Far longer than the longest case, 3.32 s, so no cycle wrap takes part.
            s.main.duration = 100.0f;
        });
        Frames(c.frames, c.dt);
        EXPECT_EQ(ps->particleCount(), c.expected) << "rate " << c.rate << " speed " << c.simulationSpeed;
    }
}

TEST_F(ParticleSystemTest, RateFollowsScaledTimeAcrossLoops) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& s) {
        s.emission.rateOverTime = 20.0f;
        s.main.duration = 0.5f;  // several cycles: emission goes on across the wrap
    });
    // Halves 1.66 s to 0.83 s. At 20 a second that is 16.6 owed, so 16 emitted; the cycle clock
    // has wrapped once and stands near 0.33.
    engine::Time::set_timeScale(0.5f);
    Frames(100, 0.0166f);  // 0.83 s of game time
    EXPECT_EQ(ps->particleCount(), 16);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_LT(ps->time(), 0.5f);
}

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimesForEachCycle) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& s) {
        s.main.loop = false;
        s.main.duration = 5.0f;
        // Five particles, three times, 0.2 s apart: at 0.5, 0.7 and 0.9 s.
        s.emission.bursts = {engine::ParticleBurst(0.5f, 5.0f, 3, 0.2f)};
    });
    // Each check sits one frame away from a firing time, so rounding cannot tip it: 9 frames are
    // 0.45 s and 11 are 0.55 s, on either side of 0.5. The last one, at 3 s, shows that nothing
    // fires after the third round.
    const std::pair<int, int> expected[] = {{9, 0}, {11, 5}, {15, 10}, {19, 15}, {60, 15}};  // frames of 0.05 s
    int done = 0;
    for (auto [frames, count] : expected) {
        // The table holds total frame counts, so only the difference from the last row is run.
        Frames(frames - done, 0.05f);
        done = frames;
        EXPECT_EQ(ps->particleCount(), count) << "after " << frames << " frames";
    }
}

TEST_F(ParticleSystemTest, LoopingBurstRepeatsEveryCycle) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& s) {
        s.main.duration = 1.0f;
        s.emission.bursts = {engine::ParticleBurst(0.0f, 3.0f)};
    });
    // 24 frames are 0.96 s, still in the first cycle; 26 are 1.04 s, just into the second; 51 are
    // 2.04 s, just into the third. Each cycle adds one burst of 3.
    const std::pair<int, int> expected[] = {{1, 3}, {24, 3}, {26, 6}, {51, 9}};  // frames of 0.04 s
    int done = 0;
    for (auto [frames, count] : expected) {
        Frames(frames - done, 0.04f);
        done = frames;
        EXPECT_EQ(ps->particleCount(), count) << "after " << frames << " frames";
    }
}

TEST_F(ParticleSystemTest, EndlessBurstCyclesRepeatUntilTheCycleEnds) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& s) {
        s.main.loop = false;
        s.main.duration = 1.0f;
        // A cycle count of 0 means no limit. The next firing would be at 1.1 s, past the 1 s
        // duration, so four bursts of 2 make 8, even though the test runs for 1.5 s.
        s.emission.bursts = {engine::ParticleBurst(0.1f, 2.0f, 0, 0.25f)};  // 0.1, 0.35, 0.6, 0.85
    });
    Frames(30, 0.05f);
    EXPECT_EQ(ps->particleCount(), 8);
}

TEST_F(ParticleSystemTest, BurstCountRangeDrawsWholeNumbersWithinIt) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& s) {
        s.main.duration = 0.1f;
        s.emission.bursts = {engine::ParticleBurst(0.0f, engine::ParticleRange(2.0f, 4.0f))};
        // At most 60 * 4 = 240 particles are born and none dies within these 6 s, so the cap never
        // cuts a burst and each difference below is exactly one draw.
        s.main.maxParticles = 10000;
    });
    int previous = 0;
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 60; ++i) {
        engine::FrameLoop::Run(0.1f);  // one cycle a frame
        const int added = ps->particleCount() - previous;
        previous = ps->particleCount();
        ASSERT_GE(added, 2);
        ASSERT_LE(added, 4);
        sawLow |= added == 2;
        sawHigh |= added == 4;
    }
    // Both ends of the range have to turn up, which catches a draw that leaves out the upper
    // bound.
    EXPECT_TRUE(sawLow && sawHigh);
}

TEST_F(ParticleSystemTest, ParticlesLiveTheirLifetime) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& s) { s.main.startLifetime = 1.0f; });
    ps->Emit(3);
    Frames(60, 0.0166f);  // 0.996 s
    ASSERT_EQ(ps->particleCount(), 3);
    std::vector<engine::Particle> particles;
    ps->GetParticles(particles);
    // 1 - 60 * 0.0166 = 0.004 s left, while startLifetime keeps the original value.
    EXPECT_NEAR(particles[0].remainingLifetime, 0.004f, 1e-4f);
    EXPECT_FLOAT_EQ(particles[0].startLifetime, 1.0f);
    // The 61st frame takes the age to 1.0126 s, past the lifetime.
    Frames(1, 0.0166f);
    EXPECT_EQ(ps->particleCount(), 0);
}

// Every case runs 30 frames of 1/60 s, or 0.5 s, so simulatedSeconds is 0.5 times simulationSpeed
// times timeScale.
struct FallCase {
    float gravityModifier;
    float simulationSpeed;
    float timeScale;
    float simulatedSeconds;  // what the particle should have lived through
};

TEST_F(ParticleSystemTest, GravityPullsLikeGTimesTheModifier) {
    const FallCase cases[] = {
        {1.0f, 1.0f, 1.0f, 0.5f},
        {0.5f, 1.0f, 1.0f, 0.5f},
        {1.0f, 2.0f, 1.0f, 1.0f},  // the speed multiplier runs the simulation faster
        {1.0f, 1.0f, 0.5f, 0.25f},
    };
    for (const FallCase& c : cases) {
        engine::FrameLoop::Reset();
        ParticleSystem* ps = MakeSystem([&](ParticleSystem& s) {
            s.main.gravityModifier = c.gravityModifier;
            s.main.simulationSpeed = c.simulationSpeed;
            s.main.startSpeed = 2.0f;  // along the forward axis
            // World space lets the positions be compared directly with the emitter's place at (1,
            // 10, 0).
            s.main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
        });
        // Moved before Emit, because a world space particle takes its starting point from the
        // object at birth.
        ps->transform().set_position({1, 10, 0});
        engine::Time::set_timeScale(c.timeScale);
        ps->Emit(1);
        Frames(30, 1.0f / 60.0f);
        std::vector<engine::Particle> p;
        ASSERT_EQ(ps->GetParticles(p), 1);
        const float t = c.simulatedSeconds;
        const float g = 9.81f * c.gravityModifier;
        // The tolerance needs a step that is exact under constant acceleration. In the first case,
        // updating velocity first and then moving by it would end about 0.04 too low after 30
        // steps.
        EXPECT_NEAR(p[0].position.y, 10.0f - 0.5f * g * t * t, 1e-3f) << "modifier " << c.gravityModifier;
        EXPECT_NEAR(p[0].position.z, 2.0f * t, 1e-4f);
        EXPECT_NEAR(p[0].position.x, 1.0f, 1e-5f);
        EXPECT_NEAR(p[0].velocity.y, -g * t, 1e-3f);
    }
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheObjectWorldParticlesStay) {
    ParticleSystem* local = MakeSystem({}, nullptr, "Local");
    ParticleSystem* world = MakeSystem(
        [](ParticleSystem& s) { s.main.simulationSpace = engine::ParticleSystemSimulationSpace::World; }, nullptr, "World");
    // Both are emitted at the origin before the objects move, so only the simulation space can
    // make them differ.
    local->Emit(1);
    world->Emit(1);
    local->transform().set_position({5, 0, 0});
    world->transform().set_position({5, 0, 0});
    // Runs the frame that records the draws checked further down.
    Frames(1);
    std::vector<engine::Particle> p;
    local->GetParticles(p);
    EXPECT_EQ(p[0].position, Vector3(0, 0, 0));  // local: still at the object's origin
    world->GetParticles(p);
    EXPECT_EQ(p[0].position, Vector3(0, 0, 0));  // world: where the object was
    // Drawn: the local one at the object's new place, the world one where it was born.
    ASSERT_EQ(draws.size(), 2u);
    std::vector<float> centres;
    for (const engine::DrawItem& item : draws.items()) {
        Vector3 centre(0.0f);
        // Averaging the corners after the model matrix gives the drawn centre, whichever of the
        // two, vertices or matrix, carries the offset.
        for (const engine::Vertex& v : item.mesh->vertices) centre += Vector3(item.model * engine::Vector4(v.position, 1.0f));
        centres.push_back(centre.x / static_cast<float>(item.mesh->vertices.size()));
    }
    // Sorted so the test does not depend on which system is drawn first.
    std::sort(centres.begin(), centres.end());
    EXPECT_NEAR(centres[0], 0.0f, 1e-4f);
    EXPECT_NEAR(centres[1], 5.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, GetAndSetParticlesRoundTrip) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& s) { s.main.maxParticles = 4; });
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 4);  // capped

    std::vector<engine::Particle> p;
    ASSERT_EQ(ps->GetParticles(p), 4);
    for (int i = 0; i < 4; ++i) {
        p[i].position = Vector3(static_cast<float>(i), 1, 2);
        p[i].velocity = Vector3(0, 0, 1);
        p[i].startColor = engine::Color(1, 0, 0, 0.5f);
        p[i].size = 0.25f;
        p[i].rotation = 45.0f;
    }
    p[2].remainingLifetime = 0.0f;  // dead: dropped
    ps->SetParticles(p, 4);
    std::vector<engine::Particle> back;
    ASSERT_EQ(ps->GetParticles(back), 3);
    // With entry 2 dropped, the old entry 3 moves up into its place.
    EXPECT_EQ(back[2].position, Vector3(3, 1, 2));
    EXPECT_EQ(back[0].startColor, engine::Color(1, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(back[1].size, 0.25f);
    EXPECT_FLOAT_EQ(back[1].rotation, 45.0f);

    // Replaces the whole set with the first entry of p only, rather than adding to the three still
    // alive.
    ps->SetParticles(p, 1);
    EXPECT_EQ(ps->particleCount(), 1);
    Frames(1, 0.25f);  // particles written back move on from there
    ps->GetParticles(back);
    // From z 2 at speed 1 for 0.25 s.
    EXPECT_NEAR(back[0].position.z, 2.25f, 1e-5f);
}

// What is left of the object once the system has finished. For a destroyed object only aliveAfter
// is checked.
struct StopActionCase {
    ParticleSystemStopAction action;
    bool activeAfter;
    bool aliveAfter;
    int callbacks;
};

// Counts the stop notifications that reach a component on the same object as the particle system.
class StopReceiver : public engine::Component, public engine::ParticleSystemStopReceiver {
    PARCEL_TYPE(StopReceiver, ::engine::Component)
public:
    int stopped = 0;
    void OnParticleSystemStopped() override { ++stopped; }
};

TEST_F(ParticleSystemTest, StopActionRunsOnceWhenTheLastParticleHasDied) {
    const StopActionCase cases[] = {
        {ParticleSystemStopAction::None, true, true, 0},
        {ParticleSystemStopAction::Disable, false, true, 0},
        {ParticleSystemStopAction::Destroy, false, false, 0},
        {ParticleSystemStopAction::Callback, true, true, 1},
    };
    for (const StopActionCase& c : cases) {
        engine::FrameLoop::Reset();
        ParticleSystem* ps = MakeSystem([&](ParticleSystem& s) {
            s.main.loop = false;
            s.main.duration = 0.2f;
            // Longer than the 0.2 s cycle, so there is a stretch where emission is over but the
            // particles are not. The stop action has to wait for that stretch to end.
            s.main.startLifetime = 0.3f;
            s.main.stopAction = c.action;
            s.emission.bursts = {engine::ParticleBurst(0.0f, 3.0f)};
        });
        auto* receiver = ps->gameObject().AddComponent<StopReceiver>();
        // Turns false once the object is destroyed, which the raw pointers ps and receiver cannot
        // show.
        engine::Ref<engine::GameObject> object(&ps->gameObject());

        Frames(5, 0.05f);  // the cycle has ended, the particles still fly
        ASSERT_TRUE(object);
        // Still playing although no longer emitting: the living particles hold the system in that
        // state.
        EXPECT_TRUE(ps->isPlaying());
        EXPECT_FALSE(ps->isEmitting());
        EXPECT_EQ(ps->particleCount(), 3);
        EXPECT_TRUE(object->activeSelf());
        EXPECT_EQ(receiver->stopped, 0);

        Frames(3, 0.05f);  // the particles died at 0.35 s
        EXPECT_EQ(bool(object), c.aliveAfter) << static_cast<int>(c.action);
        // After a destroy, ps and receiver point to dead objects, so nothing below may touch them.
        if (!object) continue;
        EXPECT_EQ(object->activeSelf(), c.activeAfter) << static_cast<int>(c.action);
        EXPECT_TRUE(ps->isStopped());
        EXPECT_EQ(receiver->stopped, c.callbacks);
        // Another second, to show that the action is not repeated while the system stays stopped.
        Frames(20, 0.05f);
        EXPECT_EQ(receiver->stopped, c.callbacks) << "only once";
    }
}

TEST_F(ParticleSystemTest, StopAndClearStopsAtOnceAndPlayingAgainCancelsTheAction) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& s) {
        s.emission.rateOverTime = 100.0f;
        s.main.stopAction = ParticleSystemStopAction::Callback;
    });
    auto* receiver = ps->gameObject().AddComponent<StopReceiver>();
    Frames(5);
    ASSERT_GT(ps->particleCount(), 0);

    ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
    // Counts as stopped at once, even with particles left. They live 100 s, so the Play below
    // surely comes before they are gone.
    EXPECT_TRUE(ps->isStopped());
    ps->Play();  // before the particles are gone: the stop action is off
    Frames(3);
    ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    // Clearing does not notify from inside Stop; the callback arrives with the next frame.
    EXPECT_EQ(receiver->stopped, 0);
    Frames(1);
    EXPECT_EQ(receiver->stopped, 1);
    ps->Stop();  // already stopped: nothing new is due
    Frames(3);
    EXPECT_EQ(receiver->stopped, 1);
}

TEST_F(ParticleSystemTest, EmitOnAStoppedSystemSimulatesWithoutAStopAction) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& s) {
        s.main.playOnAwake = false;
        s.main.startLifetime = 0.1f;
        s.main.stopAction = ParticleSystemStopAction::Disable;
    });
    EXPECT_TRUE(ps->isStopped());
    ps->Emit(4);
    // Emit works without Play, and the particles below still age and die.
    EXPECT_EQ(ps->particleCount(), 4);
    Frames(10);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->gameObject().activeSelf());  // it never played, so it never stopped
}

TEST_F(ParticleSystemTest, PlayStopAndPauseReachChildSystems) {
    auto quiet = [](ParticleSystem& s) { s.main.playOnAwake = false; };
    ParticleSystem* root = MakeSystem(quiet, nullptr, "Root");
    ParticleSystem* child = MakeSystem(quiet, &root->gameObject(), "Child");
    // An object without a particle system in between, so the calls must search through it to reach
    // the grandchild.
    engine::GameObject* plain = Make("Plain", &root->gameObject());
    ParticleSystem* grandchild = MakeSystem(quiet, plain, "Grandchild");
    // Inactive, yet the state changes below are expected to reach it too.
    grandchild->gameObject().SetActive(false);

    // False limits the call to the root itself.
    root->Play(false);
    EXPECT_TRUE(root->isPlaying());
    EXPECT_FALSE(child->isPlaying());

    root->Play();
    EXPECT_TRUE(child->isPlaying());
    EXPECT_TRUE(grandchild->isPlaying());

    root->Pause();
    EXPECT_TRUE(child->isPaused());
    EXPECT_TRUE(grandchild->isPaused());

    child->Stop();  // a child's own call leaves its parent alone
    EXPECT_TRUE(child->isStopped());
    EXPECT_TRUE(root->isPaused());

    root->Stop(false);
    EXPECT_TRUE(root->isStopped());
    // The child's Stop did not touch this one either, as it hangs under Plain and not under Child.
    EXPECT_TRUE(grandchild->isPaused());
    // The root is already stopped, but the call still has to be passed down.
    root->Stop();
    EXPECT_TRUE(grandchild->isStopped());
}

TEST_F(ParticleSystemTest, PauseFreezesParticlesAndPlayResumes) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& s) {
        s.main.startSpeed = 1.0f;
        s.emission.rateOverTime = 10.0f;
    });
    // Emitted by hand before the first frame, so entry 0 is a particle that has been moving since
    // the start.
    ps->Emit(1);
    Frames(10, 0.05f);
    std::vector<engine::Particle> before, after;
    ps->GetParticles(before);
    ps->Pause();
    EXPECT_TRUE(ps->isPaused());
    EXPECT_FALSE(ps->isPlaying());
    Frames(10, 0.05f);
    ps->GetParticles(after);
    // Equal sizes show that emission is frozen too: at 10 a second, half a second would have added
    // 5.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].position, before[0].position);
    ps->Play();
    const float timeBefore = ps->time();
    Frames(2, 0.05f);
    EXPECT_NEAR(ps->time(), timeBefore + 0.1f, 1e-5f);  // resumed, not restarted
    ps->GetParticles(after);
    EXPECT_GT(after[0].position.z, before[0].position.z);
}

TEST_F(ParticleSystemTest, PlayAfterANonLoopingCycleStartsANewOne) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& s) {
        s.main.loop = false;
        s.main.duration = 0.2f;
        s.emission.bursts = {engine::ParticleBurst(0.0f, 2.0f)};
    });
    // 0.5 s, well past the 0.2 s cycle, while the particles with their 100 s lifetime are still
    // there.
    Frames(10, 0.05f);
    ASSERT_EQ(ps->particleCount(), 2);
    EXPECT_FALSE(ps->isEmitting());
    ps->Play();  // still playing (particles alive), but done emitting: go again
    Frames(1, 0.05f);
    // The two old particles stay and the new cycle's burst adds two more.
    EXPECT_EQ(ps->particleCount(), 4);
    ps->Play();  // emitting: carries on, no second burst
    // Only 0.1 s into the new cycle of 0.2 s, so it is still emitting.
    Frames(1, 0.05f);
    EXPECT_EQ(ps->particleCount(), 4);
}

TEST_F(ParticleSystemTest, ReactivatedSystemPlaysAgainOnAwake) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& s) {
        s.main.loop = false;
        s.main.duration = 0.1f;
        s.main.startLifetime = 0.1f;
        s.main.stopAction = ParticleSystemStopAction::Disable;
        s.emission.bursts = {engine::ParticleBurst(0.0f, 1.0f)};
    });
    // Long enough for the burst, the end of the cycle, the death of the particle and the stop
    // action that switches the object off.
    Frames(10, 0.05f);
    ASSERT_FALSE(ps->gameObject().activeSelf());
    ps->gameObject().SetActive(true);
    // Playing as soon as SetActive returns, without waiting for a frame.
    EXPECT_TRUE(ps->isPlaying());
    Frames(1, 0.05f);
    // The burst at time 0 fires again, so the cycle began from the start.
    EXPECT_EQ(ps->particleCount(), 1);
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimParticles) {
    ParticleSystem* cone = MakeSystem([](ParticleSystem& s) {
        s.shape.enabled = true;
        s.shape.shapeType = engine::ParticleSystemShapeType::Cone;
        s.shape.angle = 30.0f;
        s.shape.radius = 0.5f;
        s.main.startSpeed = 2.0f;
    });
    ParticleSystem* sphere = MakeSystem([](ParticleSystem& s) {
        s.shape.enabled = true;
        s.shape.shapeType = engine::ParticleSystemShapeType::Sphere;
        s.shape.radius = 2.0f;
        s.main.startSpeed = 1.0f;
    });
    ParticleSystem* box = MakeSystem([](ParticleSystem& s) {
        s.shape.enabled = true;
        s.shape.shapeType = engine::ParticleSystemShapeType::Box;
        s.shape.box = {2, 4, 6};
        s.main.startSpeed = 1.0f;
    });
    for (ParticleSystem* s : {cone, sphere, box}) s->Emit(200);
    std::vector<engine::Particle> p;
    // A direction at most 30 degrees off the axis has a sideways to forward ratio of at most
    // tan(30), about 0.577.
    const float maxLean = std::tan(glm::radians(30.0f));
    cone->GetParticles(p);
    for (const auto& q : p) {
        // Cone particles start on a flat disc of the given radius at z 0, and only their velocity
        // spreads.
        EXPECT_LE(glm::length(engine::Vector2(q.position)), 0.5f + 1e-5f);
        EXPECT_FLOAT_EQ(q.position.z, 0.0f);
        EXPECT_NEAR(glm::length(q.velocity), 2.0f, 1e-4f);
        EXPECT_GT(q.velocity.z, 0.0f);
        EXPECT_LE(glm::length(engine::Vector2(q.velocity)) / q.velocity.z, maxLean + 1e-4f);
    }
    sphere->GetParticles(p);
    for (const auto& q : p) {
        EXPECT_LE(glm::length(q.position), 2.0f + 1e-5f);
        // Position and velocity must not point against each other; the small margin allows for
        // rounding.
        EXPECT_GT(glm::dot(q.position, q.velocity), -1e-6f);  // outwards
    }
    box->GetParticles(p);
    for (const auto& q : p) {
        // The box holds full edge lengths around the origin, so (2, 4, 6) reaches 1, 2 and 3 to
        // each side.
        EXPECT_LE(std::abs(q.position.x), 1.0f);
        EXPECT_LE(std::abs(q.position.y), 2.0f);
        EXPECT_LE(std::abs(q.position.z), 3.0f);
        // A box does not spread directions: all go along the forward axis at the start speed.
        EXPECT_EQ(q.velocity, Vector3(0, 0, 1));
    }
}

TEST_F(ParticleSystemTest, SeededRunsRepeat) {
    auto run = [this] {
        engine::FrameLoop::Reset();
        // Seeded after the reset and before the system exists, so both runs draw the same random
        // numbers in the same order.
        engine::Random::InitState(77);
        ParticleSystem* ps = MakeSystem([](ParticleSystem& s) {
            s.shape.enabled = true;
            // Speed and colour are ranges, so each particle depends on random draws and a change
            // in their order would show up.
            s.main.startSpeed = engine::ParticleRange(1.0f, 3.0f);
            s.main.startColor = engine::ParticleColorRange(engine::Color::red(), engine::Color::white());
            s.emission.rateOverTime = 30.0f;
        });
        Frames(30);
        std::vector<engine::Particle> p;
        ps->GetParticles(p);
        return p;
    };
    const auto a = run();
    const auto b = run();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].startColor, b[i].startColor);
    }
    // Without this the comparison would also pass if every particle were born identical.
    EXPECT_NE(a[0].position, a[1].position);
}

TEST_F(ParticleSystemTest, DrawsOneCameraFacingQuadPerParticleWithColourAndSizeOverLifetime) {
    ParticleSystem* ps = MakeSystem([](ParticleSystem& s) {
        s.main.startLifetime = 1.0f;
        s.main.startSize = 2.0f;
        s.main.startColor = engine::Color(1, 0, 0, 1);
        s.colorOverLifetime.enabled = true;
        s.colorOverLifetime.start = engine::Color(1, 1, 1, 1);
        s.colorOverLifetime.end = engine::Color(1, 1, 1, 0);
        s.sizeOverLifetime.enabled = true;
        s.sizeOverLifetime.start = 1.0f;
        s.sizeOverLifetime.end = 0.0f;
    });
    Frames(1);
    EXPECT_TRUE(draws.empty());  // nothing alive, nothing drawn
    ps->Emit(2);
    Frames(25, 0.02f);  // half their life
    // Two particles share one draw item, with 4 vertices and 6 indices each.
    ASSERT_EQ(draws.size(), 1u);
    const engine::DrawItem& item = draws.items()[0];
    EXPECT_FALSE(item.castShadows);
    // The test assigns no material or texture, so the system falls back to its shared defaults,
    // compared here by address.
    EXPECT_EQ(item.material, &ParticleSystem::DefaultMaterial());
    EXPECT_EQ(item.material->shader, "Particle");
    EXPECT_EQ(item.texture, &ParticleSystem::DefaultTexture());
    ASSERT_EQ(item.mesh->vertices.size(), 8u);
    ASSERT_EQ(item.mesh->indices.size(), 12u);
    const auto& v = item.mesh->vertices;
    // No camera: the quad faces a viewer looking along +z, in the xy plane.
    EXPECT_NEAR(glm::distance(v[0].position, v[1].position), 1.0f, 1e-4f);  // 2 m at birth, half of it now
    EXPECT_FLOAT_EQ(v[0].position.z, v[2].position.z);
    // Halfway between alpha 1 and 0. Colour over lifetime multiplies the start colour, so green
    // stays at 0 under a white tint.
    EXPECT_NEAR(v[0].color.a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(v[0].color.g, 0.0f);
}

TEST_F(ParticleSystemTest, DefaultTextureIsSoftAndRound) {
    const engine::Texture2D& t = ParticleSystem::DefaultTexture();
    ASSERT_GT(t.width(), 8);
    const int c = t.width() / 2;
    EXPECT_GT(t.GetPixel(c, c).a, 240);
    EXPECT_EQ(t.GetPixel(0, 0).a, 0);  // corner
    EXPECT_EQ(t.GetPixel(0, c).a, 0);  // rim
    // Halfway between the centre and the rim, where the alpha has to lie clearly between the two:
    // a hard-edged disc would fail here.
    const int quarter = t.GetPixel(c + t.width() / 4, c).a;
    EXPECT_GT(quarter, 40);
    EXPECT_LT(quarter, 220);
    // The pixels have also been uploaded, not just filled in memory.
    EXPECT_GT(t.uploadCount(), 0);
}

TEST_F(ParticleSystemTest, ReadsFromAuthoredFieldsAndTemplateCopiesKeepThem) {
    // Covers the short forms: a two-value array is a range, a single number a constant, and a
    // colour with three components gets alpha 1.
    const auto scene = engine::reflect::Json::parse(R"({"objects": [{
        "name": "Confetti", "active": false,
        "components": [{"type": "ParticleSystem", "fields": {
            "main": {"duration": 2, "loop": false, "startLifetime": [1, 2], "startSpeed": 3,
                     "startColor": [[1, 0, 0, 1], [0, 0, 1]], "gravityModifier": 0.5,
                     "simulationSpace": "World", "stopAction": "Destroy", "maxParticles": 50},
            "emission": {"rateOverTime": 0, "bursts": [{"time": 0.25, "count": [10, 20], "cycles": 2, "interval": 0.5}]},
            "shape": {"shapeType": "Sphere", "radius": 0.5},
            "sizeOverLifetime": {"enabled": true, "start": 1, "end": 0}
        }}]}]})");
    engine::World::Get().Adopt(engine::Assets::BuildScene("Authored", scene), engine::World::Get().activeSceneHandle());
    // True includes inactive objects; the authored one is inactive and would not be found
    // otherwise.
    auto* ps = engine::FindObjectOfType<ParticleSystem>(true);
    ASSERT_NE(ps, nullptr);
    EXPECT_FALSE(ps->main.loop);
    EXPECT_FLOAT_EQ(ps->main.startLifetime.min, 1.0f);
    EXPECT_FLOAT_EQ(ps->main.startLifetime.max, 2.0f);
    EXPECT_TRUE(ps->main.startSpeed.isConstant());
    EXPECT_EQ(ps->main.startColor.max, engine::Color(0, 0, 1, 1));
    EXPECT_EQ(ps->main.simulationSpace, engine::ParticleSystemSimulationSpace::World);
    EXPECT_EQ(ps->main.stopAction, ParticleSystemStopAction::Destroy);
    ASSERT_EQ(ps->emission.bursts.size(), 1u);
    EXPECT_EQ(ps->emission.bursts[0].cycles, 2);
    EXPECT_FLOAT_EQ(ps->emission.bursts[0].count.max, 20.0f);
    EXPECT_EQ(ps->shape.shapeType, engine::ParticleSystemShapeType::Sphere);

    // The copy must carry nested settings as well, down to the interval inside a burst.
    engine::GameObject* copy = engine::Instantiate(ps->gameObject());
    auto* copied = copy->GetComponent<ParticleSystem>();
    EXPECT_EQ(copied->main.stopAction, ParticleSystemStopAction::Destroy);
    EXPECT_FLOAT_EQ(copied->emission.bursts[0].interval, 0.5f);
    EXPECT_TRUE(copied->sizeOverLifetime.enabled);

    const auto written = engine::reflect::ToJson(*ps);
    // Written back in the authored form: enums by name and a range as a two-value array.
    EXPECT_EQ(written["main"]["stopAction"], "Destroy");
    EXPECT_EQ(written["main"]["startLifetime"], engine::reflect::OrderedJson::array({1.0f, 2.0f}));
}

TEST_F(ParticleSystemTest, BadAuthoredValuesAreReadErrors) {
    // One mistake each: an unknown enum name, a range with three values, a colour given as text
    // and an enum given as a number.
    const char* bad[] = {
        R"({"main": {"stopAction": "Explode"}})",
        R"({"main": {"startSize": [1, 2, 3]}})",
        R"({"main": {"startColor": "red"}})",
        R"({"shape": {"shapeType": 7}})",
    };
    for (const char* fields : bad) {
        auto scene = engine::reflect::Json::parse(R"({"objects": [{"name": "E", "components": [{"type": "ParticleSystem"}]}]})");
        // Placed into an otherwise valid scene, so only the bad field can cause the error.
        scene["objects"][0]["components"][0]["fields"] = engine::reflect::Json::parse(fields);
        EXPECT_THROW(engine::Assets::BuildScene("Bad", scene), engine::reflect::ReadError) << fields;
    }
}

}  // namespace
