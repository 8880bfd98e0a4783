/*
 * Plays effects through a real EffectManager and checks which instance is shown, where it stands,
 * what it emits and when it switches off. Each test builds its templates in code, hands them to a
 * manager that turns each one into a holder of instances, then plays them by name and steps frames
 * of fixed length to watch the result. The order matters: templates come first, then the manager
 * with its list filled, then the plays. The fixture keeps the templates alive for the whole test,
 * captures the log, and refills one draw list at each render.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../support/EngineFixture.h"
#include "../../support/LogCapture.h"
#include "Framework/Managers/Effect/EffectBase.h"
#include "Framework/Managers/Effect/EffectManager.h"
#include "Framework/Managers/Effect/ParticleExtension.h"
#include "Framework/Managers/Sound/SoundManager.h"
#include "Utils/DelayedCaller.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderable.h"

using Framework::Managers::Effect::EffectBase;
using Framework::Managers::Effect::EffectManager;
using Method = EffectBase::EffectGenerateMethod;
using engine::Vector3;

namespace {

// At 0.02 s a frame, the 100 frames used below are 2 s, which outlasts a test emitter: its only
// burst comes at time 0 and its particles live 1 s.
constexpr float kDt = 0.02f;

class EffectsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fixed seed makes each run draw the same random numbers, so a failure can be repeated.
        engine::Random::InitState(99);
        // The list is cleared before it is collected, so draws holds the latest rendered frame
        // only. A test has to run at least one frame before it reads it.
        engine::World::Get().hooks().render = [this] {
            draws.Clear();
            engine::Renderable::CollectAll(draws);
        };
    }

    // A template made in code: an emitter (one burst of 10, 1 s of life) and
    // an EffectBase, optionally with child emitters.
    engine::GameObject& MakeTemplate(const std::string& name, Method method, int instanceAmount = 10,
                                     int childEmitters = 0) {
        // The object is built outside the world and owned by the returned pointer, so the scene
        // does not hold it. The manager gets it only through a raw pointer.
        auto root = engine::World::CreateDetached(name);
        AddEmitter(*root);
        auto* effect = root->AddComponent<EffectBase>();
        effect->effectGenerateMethod = method;
        effect->instanceAmount = instanceAmount;
        for (int i = 0; i < childEmitters; ++i) {
            auto child = engine::World::CreateDetached(name + "Child" + std::to_string(i));
            AddEmitter(*child);
            child->transform().SetParent(&root->transform());
            // A child is stored before its root, and parenting does not pass ownership: the vector
            // owns both objects separately.
            templates_.push_back(std::move(child));
        }
        engine::World::MarkTemplate(*root);
        // The root goes in last, so templates_.back() is the root of the newest template even when
        // it has children. Several tests rely on that. The reference returned stays good when the
        // vector grows, because only the owning pointers move and not the objects.
        templates_.push_back(std::move(root));
        return *templates_.back();
    }
    // With no rate over time and no play on awake, particles appear only when code plays the
    // emitter or emits from it. That lets the tests tell the burst of 10 from an emission asked
    // for by count.
    static void AddEmitter(engine::GameObject& object) {
        auto* ps = object.AddComponent<engine::ParticleSystem>();
        ps->main.loop = false;
        ps->main.duration = 0.2f;
        ps->main.startLifetime = engine::ParticleRange(1.0f);
        ps->main.playOnAwake = false;
        ps->emission.rateOverTime = 0.0f;
        ps->emission.bursts = {engine::ParticleBurst(0.0f, engine::ParticleRange(10.0f))};
    }

    // A manager made the way a scene makes it: its templates set before its creation step.
    EffectManager* MakeManager(const std::vector<EffectBase*>& prefabs) {
        // The object is switched off before the component is added, which holds back the manager's
        // creation step until SetActive(true). By then the list of templates is full; on an active
        // object the step would find it empty. Null entries are passed on as they are, which the
        // test of missing templates needs.
        engine::GameObject* go = engine::World::Get().CreateGameObject("EffectManager");
        go->SetActive(false);
        auto* manager = go->AddComponent<EffectManager>();
        for (EffectBase* prefab : prefabs) manager->effectPrefabs.emplace_back(prefab);
        go->SetActive(true);
        return manager;
    }
    static EffectBase* Of(engine::GameObject& object) { return object.GetComponent<EffectBase>(); }

    // Finds an instance by identity, not by name, since the instances of one holder come from the
    // same template. The -1 for a stranger or a null effect matches no expected index, so a wrong
    // play fails the comparison.
    static int IndexIn(const EffectManager& manager, std::size_t holder, const EffectBase* effect) {
        const auto& instances = manager.effectHolders[holder].instances;
        for (std::size_t i = 0; i < instances.size(); ++i)
            if (instances[i].get() == effect) return static_cast<int>(i);
        return -1;
    }

    engine::DrawList draws;
    LogCapture log;
    // Owns the templates and their children until the fixture goes. It is not emptied by
    // ResetEngine, so a test that resets between cases keeps the older templates here as well.
    std::vector<std::unique_ptr<engine::GameObject>> templates_;
};

TEST_F(EffectsTest, ManagerMakesInactiveInstancesUnderItselfPerMethod) {
    EffectManager* manager = MakeManager({Of(MakeTemplate("S", Method::Singleton)), Of(MakeTemplate("P", Method::Pool, 3)),
                                          Of(MakeTemplate("C", Method::Clone))});
    ASSERT_EQ(manager->effectHolders.size(), 3u);
    // Only the pool follows its instance amount. The other two templates were made with the
    // default of 10 and still get one instance each, so the manager ends up with 1 + 3 + 1 = 5
    // children.
    const std::pair<const char*, std::size_t> expected[] = {{"S", 1}, {"P", 3}, {"C", 1}};
    for (std::size_t h = 0; h < 3; ++h) {
        EXPECT_EQ(manager->effectHolders[h].name, expected[h].first);
        ASSERT_EQ(manager->effectHolders[h].instances.size(), expected[h].second);
        for (const auto& instance : manager->effectHolders[h].instances) {
            ASSERT_TRUE(instance);
            EXPECT_FALSE(instance->gameObject().activeSelf());
            // The parent is compared by address: instances must hang directly under the manager,
            // not under some object in between.
            EXPECT_EQ(instance->transform().parent(), &manager->transform());
        }
    }
    EXPECT_EQ(EffectManager::Instance(), manager);
    EXPECT_EQ(manager->transform().childCount(), 5);
}

// The pool hands out its instances in rotation from the second one on.
TEST_F(EffectsTest, PoolRotationWrapsAfterTheLast) {
    // Six plays take the pool of three round twice: 1, 2, 0 and again 1, 2, 0. In a pool of one,
    // the step to the second instance wraps to index 0 at once, so the same instance comes back on
    // each play.
    const std::pair<int, std::vector<int>> cases[] = {{3, {1, 2, 0, 1, 2, 0}}, {1, {0, 0, 0}}};
    for (const auto& [amount, order] : cases) {
        SCOPED_TRACE(amount);
        // Each case needs a fresh world, or the manager of the case before would still be there
        // beside the new one.
        ResetEngine();
        EffectManager* manager = MakeManager({Of(MakeTemplate("Puff", Method::Pool, amount))});
        for (int want : order) {
            EffectBase* played = manager->PlayEffect("Puff", Vector3(1, 2, 3), Vector3(0, 90, 0));
            EXPECT_EQ(IndexIn(*manager, 0, played), want);
        }
    }
}

TEST_F(EffectsTest, PlayPlacesTurnsAndShowsTheInstance) {
    // The last argument adds one child emitter, so the effect has two emitters in all, which is
    // the number checked further down.
    EffectManager* manager = MakeManager({Of(MakeTemplate("Spark", Method::Singleton, 10, 1))});
    EffectBase* played = manager->PlayEffect("Spark", Vector3(1, 2, 3), Vector3(0, 90, 0));
    ASSERT_NE(played, nullptr);
    EXPECT_TRUE(played->gameObject().activeSelf());
    const Vector3 p = played->transform().position();
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, 2, 1e-5f);
    EXPECT_NEAR(p.z, 3, 1e-5f);
    const Vector3 forward = played->transform().forward();
    EXPECT_NEAR(forward.x, 1, 1e-4f) << "90 degrees about y turns +z to +x";
    // The frames let the emitter release its burst and also run the render hook, without which the
    // draw list would still be empty.
    Frames(2, kDt);
    EXPECT_GT(played->mainParticleSystem()->particleCount(), 0);
    EXPECT_EQ(played->emitters().size(), 2u);
    EXPECT_FALSE(draws.empty());
    // The emitter's stop action switches the effect off once it has finished.
    Frames(100, kDt);
    // By now 102 frames, or 2.04 s, have passed since the play, well over the 1 s of life of the
    // burst.
    EXPECT_FALSE(played->gameObject().activeSelf());
}

TEST_F(EffectsTest, SingletonKeepsItsColourAcrossPlays) {
    EffectManager* manager = MakeManager({Of(MakeTemplate("Spark", Method::Singleton, 10, 1))});
    const engine::Color red{1, 0, 0, 1};
    EffectBase* first = manager->PlayEffect("Spark", Vector3(0, 0, 0), Vector3(0, 0, 0), -1, red);
    // Lets the first play finish, so that the particles checked later come from the second play.
    Frames(100, kDt);
    // No colour is given this time. Red can therefore only come from what the first play left on
    // the instance.
    EffectBase* second = manager->PlayEffect("Spark", Vector3(0, 0, 0), Vector3(0, 0, 0));
    EXPECT_EQ(first, second);
    // The burst needs a frame to come out; without it there would be no particles to look at.
    Frames(1, kDt);
    for (const auto& emitter : second->emitters()) EXPECT_EQ(emitter->main.startColor.constant(), red);
    // The emitter setting and the colour of each particle are checked separately, because a
    // particle takes its colour when it is emitted.
    std::vector<engine::Particle> particles;
    ASSERT_GT(second->mainParticleSystem()->GetParticles(particles), 0);
    for (const auto& particle : particles) EXPECT_EQ(particle.startColor, red);
}

// Each clone play leaves a fresh copy in the scene; it must be seen on its
// very first play although its creation step switched it off.
TEST_F(EffectsTest, ClonePlayMakesAVisibleCopyEachTime) {
    EffectManager* manager = MakeManager({Of(MakeTemplate("Confetti", Method::Clone, 10, 1))});
    // The one instance in the holder serves as the source of the copies. It must stay inactive and
    // must never be the effect that a play returns.
    EffectBase* stored = manager->effectHolders[0].instances[0].get();
    const engine::Color blue{0, 0, 1, 1};
    EffectBase* a = manager->PlayEffect("Confetti", Vector3(5, 0, 0), Vector3(0, 0, 0), -1, blue);
    // Played at once after the first, so both copies are alive together. A shared instance would
    // show up as a equal to b.
    EffectBase* b = manager->PlayEffect("Confetti", Vector3(-5, 0, 0), Vector3(0, 0, 0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, stored);
    EXPECT_NE(a, b);
    EXPECT_FALSE(stored->gameObject().activeSelf());
    EXPECT_EQ(a->transform().parent(), nullptr) << "a clone play's copy belongs to the scene";
    Frames(1, kDt);
    for (EffectBase* copy : {a, b}) {
        // Active in the hierarchy is stricter than the object's own flag: a copy left under an
        // inactive parent would fail here.
        EXPECT_TRUE(copy->gameObject().activeInHierarchy());
        ASSERT_EQ(copy->emitters().size(), 2u);
        for (const auto& emitter : copy->emitters()) EXPECT_GT(emitter->particleCount(), 0);
    }
    EXPECT_EQ(a->mainParticleSystem()->main.startColor.constant(), blue) << "the copy carries the stored colour";
    int effectDraws = 0;
    for (const auto& item : draws.items()) effectDraws += item.mesh ? 1 : 0;
    // Two copies with two emitters each make four draws with a mesh. The check is a lower bound,
    // so other meshes in the frame do no harm.
    EXPECT_GE(effectDraws, 4) << "both copies and their child emitters are drawn";
}

TEST_F(EffectsTest, PlayWithACountEmitsOneFewerAtOnce) {
    EffectManager* manager =
        MakeManager({Of(MakeTemplate("Lone", Method::Singleton)), Of(MakeTemplate("Family", Method::Singleton, 10, 2))});
    EffectBase* lone = manager->PlayEffect("Lone", Vector3(0, 0, 0), Vector3(0, 0, 0), 5);
    // Read before any frame has run, so the burst plays no part: a count of 5 gives 4 particles
    // within the call itself.
    EXPECT_EQ(lone->mainParticleSystem()->particleCount(), 4);
    EXPECT_FALSE(lone->mainParticleSystem()->isPlaying()) << "without child emitters nothing is started";

    EffectBase* family = manager->PlayEffect("Family", Vector3(0, 0, 0), Vector3(0, 0, 0), 5);
    EXPECT_EQ(family->mainParticleSystem()->particleCount(), 4);
    // The same count with two child emitters also emits 4 from the main emitter, but here all
    // three emitters are started too.
    for (const auto& emitter : family->emitters()) EXPECT_TRUE(emitter->isPlaying());

    manager->PlayEffect("Lone", Vector3(0, 0, 0), Vector3(0, 0, 0));
    // Sixty frames are 1.2 s, longer than the 1 s of life, so particles of the earlier plays
    // cannot blur the zero count expected next.
    Frames(60, kDt);
    EffectBase* again = manager->PlayEffect("Lone", Vector3(0, 0, 0), Vector3(0, 0, 0), -1);
    EXPECT_EQ(again->mainParticleSystem()->particleCount(), 0) << "-1 starts without an immediate emission";
    EXPECT_TRUE(again->mainParticleSystem()->isPlaying());
}

TEST_F(EffectsTest, CloneOfAnEffectIsAnInactiveCopyFarAway) {
    EffectManager* manager = MakeManager({Of(MakeTemplate("S", Method::Singleton))});
    // Both kinds of source are covered: the template, which lives outside the world, and the
    // instance the manager made from it.
    EffectBase* fromTemplate = Of(*templates_.back())->Clone();
    EffectBase* fromInstance = manager->effectHolders[0].instances[0]->Clone();
    for (EffectBase* copy : {fromTemplate, fromInstance}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->gameObject().activeSelf());
        const Vector3 p = copy->transform().position();
        EXPECT_EQ(p, Vector3(9999, 9999, 0));
    }
}

TEST_F(EffectsTest, UnknownNamesEmptyPoolsAndMissingTemplatesPlayNothing) {
    // The null entry sits in the middle on purpose. It costs one error line and gets no holder, so
    // three entries give two holders, and the template after it must still be usable. A pool of 0
    // does get a holder, but one without instances.
    EffectManager* manager = MakeManager({Of(MakeTemplate("Empty", Method::Pool, 0)), nullptr,
                                          Of(MakeTemplate("Spark", Method::Singleton))});
    EXPECT_EQ(log.Errors(), 1) << "the missing template";
    EXPECT_EQ(manager->effectHolders.size(), 2u);
    for (const char* name : {"Nope", "Empty", ""}) {
        SCOPED_TRACE(name);
        // Clearing the log for each name ties exactly one error to each failed play, and drops the
        // line about the missing template.
        log.Clear();
        EXPECT_EQ(manager->PlayEffect(name, Vector3(0, 0, 0), Vector3(0, 0, 0)), nullptr);
        ASSERT_EQ(log.Errors(), 1);
        EXPECT_NE(log.lines.back().text.find("[EffectManager]"), std::string::npos);
    }
    EXPECT_NE(manager->PlayEffect("Spark", Vector3(0, 0, 0), Vector3(0, 0, 0)), nullptr) << "the rest still plays";
}

// Both templates get a holder, but a lookup by name stops at the first. A singleton returns the
// same instance three times, whereas the pool of three would have rotated.
TEST_F(EffectsTest, SameNameUsesTheFirstTemplatesHolder) {
    EffectManager* manager = MakeManager({Of(MakeTemplate("Twin", Method::Singleton)), Of(MakeTemplate("Twin", Method::Pool, 3))});
    EffectBase* single = manager->effectHolders[0].instances[0].get();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(manager->PlayEffect("Twin", Vector3(0, 0, 0), Vector3(0, 0, 0)), single);
    // The newest template is the pool one, yet playing it lands on the singleton, since the effect
    // serves only to supply a name.
    EXPECT_EQ(manager->PlayEffect(Of(*templates_.back()), Vector3(0, 0, 0), Vector3(0, 0, 0)), single)
        << "by effect, through its object's name";
}

TEST_F(EffectsTest, MoveToTargetPullsTheMainEmittersParticlesUntilTheNextPlay) {
    EffectManager* manager = MakeManager({Of(MakeTemplate("Orb", Method::Singleton))});
    EffectBase* orb = manager->PlayEffect("Orb", Vector3(0, 0, 0), Vector3(0, 0, 0));
    // Set after the play but before the first frame, so the burst is emitted with 5 s of life.
    // With the template's 1 s the particles would be dead after the 56 frames, or 1.12 s, that
    // this test runs before reading them.
    orb->mainParticleSystem()->main.startLifetime = engine::ParticleRange(5.0f);
    Frames(1, kDt);
    const Vector3 target(2, 3, 4);  // the simulation space is the emitter's local space, at the origin here
    orb->MoveToTarget(target, 1.0f);
    // 55 frames are 1.1 s, by which time the pull strength reads 1 and the particles sit within
    // 0.05 of the target on each axis.
    Frames(55, kDt);
    EXPECT_FLOAT_EQ(orb->pullStrength(), 1.0f);
    std::vector<engine::Particle> particles;
    ASSERT_GT(orb->mainParticleSystem()->GetParticles(particles), 0);
    for (const auto& particle : particles) {
        EXPECT_NEAR(particle.position.x, target.x, 0.05f);
        EXPECT_NEAR(particle.position.y, target.y, 0.05f);
        EXPECT_NEAR(particle.position.z, target.z, 0.05f);
    }
    // A new play ends the pull, so a reused instance does not drag its next particles to the old
    // target.
    orb->Play();
    EXPECT_EQ(orb->effectBehavoiur, EffectBase::EffectBehaviour::None);
}

TEST_F(EffectsTest, DelayedSoundNeedsASoundManagerAndDiesWithKillEvery) {
    // 4410 samples at 44100 a second make a clip of 0.1 s. The template gets only a raw pointer to
    // it, so this local must outlive the plays.
    auto clip = engine::AudioClip::Create("Blip", 44100, 1, std::vector<float>(4410, 0.2f));
    engine::GameObject& templ = MakeTemplate("Loud", Method::Singleton);
    // The audio fields are set before the manager is made, because its instances are created from
    // the template at that point.
    Of(templ)->playAudio = true;
    Of(templ)->audioClip = clip.get();
    Of(templ)->audioDelay = 0.3f;
    EffectManager* manager = MakeManager({Of(templ)});

    // The count is compared with an earlier reading instead of zero, so delayed calls from
    // elsewhere do not matter.
    const std::size_t before = DelayedCaller::Count();
    manager->PlayEffect("Loud", Vector3(0, 0, 0), Vector3(0, 0, 0));
    EXPECT_EQ(DelayedCaller::Count(), before) << "no sound manager: nothing scheduled";

    engine::GameObject* go = engine::World::Get().CreateGameObject("SoundManager");
    auto* sound = go->AddComponent<Framework::Managers::Sound::SoundManager>();
    Frames(1, kDt);  // the sound manager makes its sources
    auto playing = [&] {
        // Looks for this very clip on a source that is playing, and skips empty entries in the
        // list of sources.
        for (const auto& source : sound->sources())
            if (source && source->clip() == clip.get() && source->isPlaying()) return true;
        return false;
    };

    manager->PlayEffect("Loud", Vector3(0, 0, 0), Vector3(0, 0, 0));
    Frames(13, kDt);  // 0.26 s
    EXPECT_FALSE(playing());
    // 16 frames make 0.32 s: just past the 0.3 s delay and still inside the 0.1 s that the clip
    // lasts.
    Frames(3, kDt);  // past 0.3 s
    EXPECT_TRUE(playing());

    // Silences the first play, so that its sound cannot be taken for that of the next one.
    sound->StopAllSound();
    manager->PlayEffect("Loud", Vector3(0, 0, 0), Vector3(0, 0, 0));
    Frames(5, kDt);
    // The kill comes 0.1 s after the play, while the 0.3 s delay is still running.
    DelayedCaller::KillEvery();
    Frames(20, kDt);
    EXPECT_FALSE(playing()) << "a kill of every delayed call cancels the sound";
}

// The game's effect templates, one per generate method, by name.
TEST_F(EffectsTest, GameTemplatesPlayByName) {
    EffectManager* manager = MakeManager({engine::Assets::Template("EffectSparkle").GetComponent<EffectBase>(),
                                          engine::Assets::Template("EffectPuff").GetComponent<EffectBase>(),
                                          engine::Assets::Template("EffectConfetti").GetComponent<EffectBase>()});
    // Pairs each template name with the method stored in the asset, so a template switched to
    // another method fails here even if it still plays.
    const std::pair<const char*, Method> table[] = {
        {"EffectSparkle", Method::Singleton}, {"EffectPuff", Method::Pool}, {"EffectConfetti", Method::Clone}};
    for (const auto& [name, method] : table) {
        SCOPED_TRACE(name);
        EffectBase* played = manager->PlayEffect(name, Vector3(0, 1, 0), Vector3(0, 0, 0));
        ASSERT_NE(played, nullptr);
        EXPECT_EQ(played->effectGenerateMethod, method);
        Frames(1, kDt);
        EXPECT_GT(played->mainParticleSystem()->particleCount(), 0);
    }
    EXPECT_EQ(log.Errors(), 0);
}

}  // namespace
