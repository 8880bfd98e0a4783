/*
 * Loads scenes and templates from JSON files and compares the objects in the world with what the
 * files ask for. A component declared here has described fields of many kinds and counts its own
 * creation, so one load shows both the values read and the moment creation ran. The fixture points
 * the process-wide asset root at a fixtures folder and restores the old root afterwards. Broken
 * input goes under a temporary root instead, and the test matches pieces of the ReadError text.
 * Loads run at once, at the end of a frame, or on another thread with activation held back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "../support/EngineFixture.h"
#include "Framework/GameText/GameTextSet.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Component.h"

namespace {

enum class Mode { A, B, C };

class ProbeComponent : public engine::Component {
    PARCEL_TYPE(ProbeComponent, ::engine::Component)
public:
    float speed = 1;
    int count = 0;
    std::string label;
    Mode mode = Mode::A;
    engine::Ref<engine::Transform> child;
    engine::Ref<ProbeComponent> other;
    engine::Ref<engine::GameObject> prefab;
    engine::Ref<Framework::GameText::GameTextSet> text;
    std::vector<float> values;
    engine::Color color;
    // Counts OnCreate runs. It is left out of Describe, so a scene file has no key for it and the
    // count comes from OnCreate alone.
    int created = 0;
    // Each call binds a JSON key to a member and gives back something callable, which is why the
    // pairs chain. A key that is absent here is an error on load, as 'sped' shows in the broken
    // cases.
    static void Describe(engine::reflect::Fields<ProbeComponent>& f) {
        f("speed", &ProbeComponent::speed)("count", &ProbeComponent::count)("label", &ProbeComponent::label)(
            "mode", &ProbeComponent::mode)("child", &ProbeComponent::child)("other", &ProbeComponent::other)(
            "prefab", &ProbeComponent::prefab)("text", &ProbeComponent::text)("values", &ProbeComponent::values)(
            "color", &ProbeComponent::color);
    }
    // Every object of the scene exists when the first creation step runs.
    std::size_t objectsSeenAtCreation = 0;

protected:
    // The object count is taken inside creation, so building and creating objects one by one would
    // record a smaller number than the scene's total.
    void OnCreate() override {
        ++created;
        objectsSeenAtCreation = engine::World::Get().objectCount();
    }
};
PARCEL_REGISTER_TYPE(ProbeComponent)

class AssetsTest : public EngineFixture {
protected:
    // The base fixture runs first. The current root is saved before SetRoot replaces it, or
    // TearDown would restore the fixtures folder.
    void SetUp() override {
        EngineFixture::SetUp();
        previousRoot_ = engine::Assets::Root();
        engine::Assets::SetRoot(std::string(PARCEL_SOURCE_DIR) + "/tests/assets/fixtures");
        engine::Assets::Clear();
        engine::SceneManager::Reset();
    }
    void TearDown() override {
        engine::Assets::Clear();
        engine::Assets::SetRoot(previousRoot_);
        EngineFixture::TearDown();
    }
    // Writes a scene under a temporary root and returns the ReadError message.
    std::string BrokenSceneMessage(const std::string& json) {
        const auto dir = std::filesystem::temp_directory_path() / "parcel-assets-test";
        std::filesystem::create_directories(dir / "Scenes");
        std::ofstream(dir / "Scenes" / "Broken.json") << json;
        engine::Assets::SetRoot(dir.string());
        try {
            engine::SceneManager::LoadSceneNow("Broken");
        } catch (const engine::reflect::ReadError& e) {
            return e.what();
        }
        // An empty result means that the scene loaded; the caller's search for its expected words
        // then fails. Exceptions of other types pass through to the test.
        return "";
    }
    std::string previousRoot_;
};

TEST_F(AssetsTest, SceneFileBuildsObjectsFieldsAndReferences) {
    engine::SceneManager::LoadSceneNow("Probe");
    auto probes = engine::FindObjectsOfType<ProbeComponent>(true);
    ASSERT_EQ(probes.size(), 2u);
    ProbeComponent* p = probes[0];
    EXPECT_EQ(p->gameObject().name(), "Root");
    EXPECT_EQ(p->tag(), "Vehicle");
    EXPECT_FLOAT_EQ(p->speed, 4.5f);
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->label, "hello");
    EXPECT_EQ(p->mode, Mode::C);
    EXPECT_EQ(p->values, (std::vector<float>{1.5f, 2.5f}));
    EXPECT_EQ(p->color, engine::Color(1, 0.5f, 0, 1));
    EXPECT_NEAR(p->transform().position().x, 1, 1e-5);
    EXPECT_NEAR(p->transform().eulerAngles().y, 90, 1e-3);
    ASSERT_TRUE(p->child);
    EXPECT_EQ(p->child->gameObject().name(), "Arm");
    EXPECT_FALSE(p->child->gameObject().activeSelf());
    // Identity, not equality of values: the reference must lead to the very component found in the
    // scene.
    EXPECT_EQ(p->other.get(), probes[1]);
    EXPECT_FALSE(probes[1]->enabled());
    ASSERT_TRUE(p->prefab);
    EXPECT_TRUE(p->prefab->isTemplate());
    ASSERT_TRUE(p->text);
    EXPECT_EQ(p->text->GetTextByLanguage(Framework::GameText::GameLanguage::Korean), "플레이");
    // Three is the whole scene, so the first probe was created only after the last object had been
    // built.
    EXPECT_EQ(p->objectsSeenAtCreation, 3u);
    EXPECT_EQ(p->created, 1);
}

TEST_F(AssetsTest, TemplateMayReferToItselfAndCopiesPointIntoTheCopy) {
    engine::GameObject& tpl = engine::Assets::Template("ProbeTemplate");
    auto* tplProbe = tpl.GetComponent<ProbeComponent>();
    EXPECT_EQ(tplProbe->prefab.get(), &tpl);
    EXPECT_EQ(tplProbe->created, 0);  // templates never run lifecycle moments
    engine::GameObject* copy = engine::Instantiate(tpl);
    auto* copyProbe = copy->GetComponent<ProbeComponent>();
    EXPECT_EQ(copyProbe->created, 1);
    EXPECT_EQ(copyProbe->child->gameObject().transform().parent(), &copy->transform());
    EXPECT_NE(copyProbe->child.get(), tplProbe->child.get());
    EXPECT_EQ(copyProbe->prefab.get(), copy);  // it pointed at the template's root, so now at the copy's
    // Two probes exist by now, the template's and the copy's. A count of one shows that the search
    // passes over templates.
    EXPECT_TRUE(engine::FindObjectsOfType<ProbeComponent>().size() == 1);
}

TEST_F(AssetsTest, BrokenFilesNameFileObjectAndField) {
    struct Case {
        const char* json;
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {"{\"objects\": [ {\"name\": \"A\", \"components\": [ {\"type\": \"ProbeComponent\", \"fields\": {\"speed\": \"fast\"}} ]} ]}",
         {"Broken.json", "object 'A'", "field 'speed'", "number"}},
        {"{\"objects\": [ {\"name\": \"A\", \"children\": [ {\"name\": \"B\", \"components\": [ {\"type\": \"Nope\"} ]} ]} ]}",
         {"Broken.json", "object 'A/B'", "unknown component type 'Nope'"}},
        {"{\"objects\": [ {\"name\": \"A\", \"components\": [ {\"type\": \"ProbeComponent\", \"fields\": {\"child\": {\"ref\": \"A/Missing\"}}} ]} ]}",
         {"object 'A'", "field 'child'", "no object 'A/Missing'"}},
        {"{\"objects\": [ {\"name\": \"A\", \"components\": [ {\"type\": \"ProbeComponent\", \"fields\": {\"sped\": 1}} ]} ]}",
         {"object 'A'", "field 'sped'"}},
        {"{\"objects\": [ {\"name\": \"A\", \"components\": [ {\"type\": \"ProbeComponent\", \"fields\": {\"prefab\": {\"template\": \"Gone\"}}} ]} ]}",
         {"field 'prefab'", "Templates/Gone.json", "cannot open"}},
        {"{\"objects\": [ {\"name\": \"A\", \"colour\": 1} ]}", {"object 'A'", "unknown key 'colour'"}},
        {"{\"objects\": [ {\"name\": \"A\",", {"Broken.json", "not valid JSON"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Gives each case an empty world, so the count of zero below speaks for this case alone.
        engine::World::Reset();
        const std::string message = BrokenSceneMessage(c.json);
        for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
        EXPECT_EQ(engine::World::Get().objectCount(), 0u) << "no half scene is left running";
    }
}

TEST_F(AssetsTest, MissingSceneFileIsAClearError) {
    EXPECT_THROW(engine::SceneManager::LoadSceneNow("NoSuchScene"), engine::reflect::ReadError);
}

TEST_F(AssetsTest, LoadSceneReplacesObjectsButKeepsSurvivors) {
    engine::SceneManager::LoadSceneNow("Probe");
    engine::GameObject* survivor = engine::World::Get().CreateGameObject("Survivor");
    engine::DontDestroyOnLoad(*survivor);
    // Held through a Ref, which turns false when its object is destroyed, so the old root can be
    // tested after the reload.
    engine::Ref<engine::GameObject> root(&engine::FindObjectsOfType<ProbeComponent>()[0]->gameObject());
    engine::SceneManager::LoadScene("Probe");
    EXPECT_TRUE(root);  // replaced only after this frame's destruction phase
    Frames(1);
    EXPECT_FALSE(root);
    EXPECT_TRUE(engine::Ref<engine::GameObject>(survivor));
    EXPECT_EQ(engine::FindObjectsOfType<ProbeComponent>(true).size(), 2u);
}

TEST_F(AssetsTest, AsyncLoadHoldsActivationBackAt090) {
    auto op = engine::SceneManager::LoadSceneAsync("Probe");
    // Set before a frame runs, so that the load cannot activate in the meantime, however quickly
    // the file is read.
    op->allowSceneActivation = false;
    // The file is read on another thread: give it up to a few seconds.
    for (int i = 0; i < 500 && op->progress() < 0.9f; ++i) {
        // 500 rounds of at least 10 ms give 5 seconds or more; the check after the loop fails if
        // 0.9 was not reached.
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    Frames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(engine::FindObjectsOfType<ProbeComponent>(true).empty());
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine::FindObjectsOfType<ProbeComponent>(true).size(), 2u);
}

}  // namespace
