/*
 * Loads scenes, templates, data assets and pictures and checks what reaches the world, or which
 * words the error carries. A probe component with many kinds of described field records its own
 * creation. Good input comes from a fixtures folder; bad input is a map of paths to texts that
 * LoadMessage writes under a temporary root, loads and turns into the ReadError message, empty on
 * success. Tests of bad files reset the frame loop before each case, because a failed load must
 * leave a world without objects. Other tests cover template copies with overrides, delayed loads
 * and scene names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <thread>

#include "../../support/EngineFixture.h"
#include "../../support/LogCapture.h"
#include "../../support/TempDir.h"
#include "Framework/GameText/GameTextSet.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Component.h"
#include "engine/loop/FrameLoop.h"

namespace {

enum class Mode { A, B, C };

}  // namespace

// Entry n names the enumerator with value n, so the order must follow the enum: 1 is written as
// "B". The anonymous namespace is closed around this because a specialisation has to sit in a
// namespace enclosing the primary template.
template <>
struct engine::reflect::EnumNames<Mode> {
    static constexpr const char* kNames[] = {"A", "B", "C"};
};

namespace {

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
    // Read from four bytes, unlike color, whose parts are floats. The case with 4294967301 depends
    // on this field.
    engine::Color32 tint;
    // Not described, so files cannot set it: the value is the number of OnCreate runs.
    int created = 0;
    // The first argument is the key in the JSON and the name that error messages quote after the
    // word field. A key without an entry here is refused on load.
    static void Describe(engine::reflect::Fields<ProbeComponent>& f) {
        f("speed", &ProbeComponent::speed)("count", &ProbeComponent::count)("label", &ProbeComponent::label)(
            "mode", &ProbeComponent::mode)("child", &ProbeComponent::child)("other", &ProbeComponent::other)(
            "prefab", &ProbeComponent::prefab)("text", &ProbeComponent::text)("values", &ProbeComponent::values)(
            "color", &ProbeComponent::color)("tint", &ProbeComponent::tint);
    }
    // Every object of the scene exists when the first creation step runs.
    std::size_t objectsSeenAtCreation = 0;

protected:
    // A template's component stays at 0, and so does one on an inactive object, as the tests below
    // check.
    void OnCreate() override {
        ++created;
        objectsSeenAtCreation = engine::World::Get().objectCount();
    }
};
// Makes the type known by name, so that "type": "ProbeComponent" in a file can find it.
PARCEL_REGISTER_TYPE(ProbeComponent)

class AssetsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        previousRoot_ = engine::Assets::Root();
        engine::Assets::SetRoot(std::string(PARCEL_SOURCE_DIR) + "/tests/engine/assets/fixtures");
        engine::Assets::Clear();
    }
    void TearDown() override {
        engine::Assets::Clear();
        engine::Assets::SetRoot(previousRoot_);
        EngineFixture::TearDown();
    }
    // Writes files (paths under the asset root) under a temporary root of
    // this test's own, loads the scene "Broken" and returns the ReadError message.
    std::string LoadMessage(const std::map<std::string, std::string>& files) {
        const auto dir = TestTempDir();
        for (const auto& [path, text] : files) {
            // Paths such as Templates/Plain.json need their folder first, as an output stream does
            // not create one.
            std::filesystem::create_directories((dir / path).parent_path());
            // Inserting a std::string writes its full length, NUL bytes included, which the NUL
            // cases need. The temporary stream closes with the statement, before the load.
            std::ofstream(dir / path) << text;
        }
        engine::Assets::SetRoot(dir.string());
        // Scenes/Broken.json changes from case to case under the same name, so nothing kept from
        // an earlier load may answer for it.
        engine::Assets::Clear();
        try {
            engine::SceneManager::LoadSceneNow("Broken");
        } catch (const engine::reflect::ReadError& e) {
            return e.what();
        }
        // Reached only when the load went through, so an empty text means success. Other exception
        // types are not caught and fail the test.
        return "";
    }
    std::string BrokenSceneMessage(const std::string& json) { return LoadMessage({{"Scenes/Broken.json", json}}); }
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
    // The file's reference must resolve to the very component in the scene, and a disabled target
    // is no obstacle.
    EXPECT_EQ(p->other.get(), probes[1]);
    EXPECT_FALSE(probes[1]->enabled());
    ASSERT_TRUE(p->prefab);
    EXPECT_TRUE(p->prefab->isTemplate());
    ASSERT_TRUE(p->text);
    EXPECT_EQ(p->text->GetTextByLanguage(Framework::GameText::GameLanguage::Korean), "플레이");
    // The scene holds three objects, so the last one was built before the first creation step.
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
    EXPECT_TRUE(engine::FindObjectsOfType<ProbeComponent>().size() == 1);
}

TEST_F(AssetsTest, BrokenFilesNameFileObjectAndField) {
    struct Case {
        const char* json;
        std::vector<std::string> mentions;
    };
    // Nested objects are named by path, as in 'A/B' for B inside A. For an enum, an unknown text
    // lists the accepted names, while 3 is out of range because the three names have indices 0 to
    // 2.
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
        {"{\"objects\": [ {\"name\": \"A\", \"components\": [ {\"type\": \"ProbeComponent\", \"fields\": {\"mode\": \"Q\"}} ]} ]}",
         {"object 'A'", "field 'mode'", "expected one of \"A\", \"B\", \"C\""}},
        {"{\"objects\": [ {\"name\": \"A\", \"components\": [ {\"type\": \"ProbeComponent\", \"fields\": {\"mode\": 3}} ]} ]}",
         {"object 'A'", "field 'mode'", "out of range"}},
        {"{\"objects\": [ {\"name\": \"A\",", {"Broken.json", "not valid JSON"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        engine::FrameLoop::Reset();
        const std::string message = BrokenSceneMessage(c.json);
        for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << m << " in: " << message;
        EXPECT_EQ(engine::World::Get().objectCount(), 0u) << "no half scene is left running";
    }
}

TEST_F(AssetsTest, AnEnumerationWrittenAsANumberStillLoadsWithAWarningNamingTheField) {
    // Must exist before the load, to catch the line it writes.
    LogCapture log;
    const std::string message = LoadMessage({{"Scenes/Broken.json",
        "{\"objects\": [ {\"name\": \"A\", \"components\": [ {\"type\": \"ProbeComponent\", \"fields\": {\"mode\": 1}} ]} ]}"}});
    // The scene is called Broken only because LoadMessage loads that name; here it has to load.
    ASSERT_EQ(message, "");
    auto probes = engine::FindObjectsOfType<ProbeComponent>(true);
    ASSERT_EQ(probes.size(), 1u);
    // The number 1 is taken as an index into the names, giving B. The single warning also quotes
    // "B", the text that writing the component back produces.
    EXPECT_EQ(probes[0]->mode, Mode::B);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].type, engine::LogType::Warning);
    for (const char* part : {"Broken.json", "object 'A'", "component 'ProbeComponent'", "field 'mode'", "\"B\""})
        EXPECT_NE(log.lines[0].text.find(part), std::string::npos) << part << " in: " << log.lines[0].text;
    // Written again, it carries the name.
    EXPECT_EQ(engine::reflect::ToJson(*probes[0]).at("mode"), "B");
}

TEST_F(AssetsTest, MissingSceneFileIsAClearError) {
    EXPECT_THROW(engine::SceneManager::LoadSceneNow("NoSuchScene"), engine::reflect::ReadError);
}

TEST_F(AssetsTest, LoadSceneReplacesObjectsButKeepsSurvivors) {
    engine::SceneManager::LoadSceneNow("Probe");
    engine::GameObject* survivor = engine::World::Get().CreateGameObject("Survivor");
    engine::DontDestroyOnLoad(*survivor);
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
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
    // Set before the first frame, so activation cannot slip through while the loop waits.
    op->allowSceneActivation = false;
    // The file is read on another thread: give it up to a few seconds.
    for (int i = 0; i < 500 && op->progress() < 0.9f; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Fails too if the loop ran out of its 500 rounds. 0.9 means that the reading is done and only
    // activation is left.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    // A load that is merely slow could finish in these frames; a held one must not.
    Frames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(engine::FindObjectsOfType<ProbeComponent>(true).empty());
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine::FindObjectsOfType<ProbeComponent>(true).size(), 2u);
}

// Objects nested n deep, each a child of the one before, the innermost holding `inner`.
std::string Nested(int n, const std::string& inner = "{\"name\": \"Leaf\"}") {
    // n wrappers around inner make n + 1 levels: Nested(40) is 40 objects named N and a Leaf. Each
    // opening text gets its own "]}" at the end, so the brackets balance for any n.
    std::string text;
    for (int i = 0; i < n; ++i) text += "{\"name\": \"N\", \"children\": [";
    text += inner;
    for (int i = 0; i < n; ++i) text += "]}";
    return text;
}

TEST_F(AssetsTest, BadInputIsAReadErrorNamingTheFile) {
    // A std::string is built on each side of '\0', since a plain literal would be cut there when
    // converted. Loop refers to itself, while LoopA and LoopB form a cycle of two that only shows
    // when both are followed.
    const std::map<std::string, std::string> templates = {
        {"Templates/Plain.json", R"({"name": "Plain", "children": [{"name": "Kid"}]})"},
        {"Templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})"},
        {"Templates/LoopA.json", R"({"name": "A", "children": [{"template": "LoopB"}]})"},
        {"Templates/LoopB.json", R"({"name": "B", "children": [{"name": "C", "children": [{"template": "LoopA"}]}]})"},
        {"Templates/BadName.json", R"({"name": "Ok", "children": [{"name": false}]})"},
        {"Templates/Tall.json", Nested(40)},
        {"Templates/Huge.json", R"({"name": "Huge", "children": [{"name": "Far", "transform": {"position": [1e400, 0, 0]}}]})"},
        {"Templates/Nul.json", std::string(R"({"name": "Nul"})") + '\0' + R"({"name": "Hidden"})"},
        {"Data/Base.json", R"({"type": "DataAsset"})"},
        {"Data/Nul.json", std::string(R"({"type": "GameTextSet", "fields": {"English": "a)") + '\0' + R"(b"}})"},
        {"Data/Deep.json", R"({"type": "GameTextSet", "fields": {"English": )" + std::string(300, '[') + std::string(300, ']') + "}}"},
    };
    struct Case {
        // A std::string, not a pointer as in the smaller table, because one scene contains a NUL
        // byte.
        std::string scene;
        std::vector<std::string> mentions;
    };
    // Nested(30) around Tall makes 30 + 41 = 71 levels, over 64 although either part alone is
    // under it. 1e400 does not fit a double, so parsing fails; 1e300 fits a double but not a
    // float, so the field is refused. 4294967301 is 2^32 + 5 and would pass as 5 if cut to 32 bits
    // before the check. The scene with a NUL has 28 characters before it, which puts it at byte 28
    // counted from 0. Plain/../Plain is refused even though it would end inside the folder.
    const Case cases[] = {
        {R"({"objects": [{"name": 5}]})", {"Broken.json", "\"name\" must be a text"}},
        {R"({"objects": [{"name": "A", "children": [{"name": ["x"]}]}]})", {"object 'A'", "\"name\" must be a text"}},
        {R"({"objects": [{"template": "BadName"}]})", {"Broken.json", "Templates/BadName.json", "object 'Ok'", "must be a text"}},
        {R"({"objects": [{"name": "A", "tag": 3}]})", {"object 'A'", "\"tag\" must be a text"}},
        {"{\"objects\": [" + Nested(100000) + "]}", {"Broken.json", "nests deeper than"}},
        {"{\"objects\": [" + Nested(70) + "]}", {"Broken.json", "objects nest deeper than 64"}},
        {"{\"objects\": [" + Nested(30, R"({"template": "Tall"})") + "]}", {"object 'N/N/", "objects nest deeper than 64"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"text": {"asset": "Deep"}}}]}]})",
         {"field 'text'", "Data/Deep.json", "nests deeper than"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"prefab": {"template": "../Scenes/Broken"}}}]}]})",
         {"object 'A'", "field 'prefab'", "'../Scenes/Broken' is not a relative path inside the assets folder"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"text": {"asset": "..\\Data\\Deep"}}}]}]})",
         {"field 'text'", "inside the assets folder"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"text": {"asset": "/etc/passwd"}}}]}]})",
         {"field 'text'", "inside the assets folder"}},
        {R"({"objects": [{"template": "Plain/../Plain"}]})", {"Broken.json", "inside the assets folder"}},
        {R"({"objects": [{"template": 3}]})", {"Broken.json", "\"template\" must name a template"}},
        {R"({"objects": [{"template": "Gone"}]})", {"object 'Gone'", "Templates/Gone.json", "cannot open"}},
        {R"({"objects": [{"template": "Loop"}]})", {"Broken.json", "Templates/Loop.json", "loop: Loop > Loop"}},
        {R"({"objects": [{"template": "LoopA"}]})", {"Templates/LoopB.json: object 'B/C/LoopA'", "loop: LoopA > LoopB > LoopA"}},
        {R"({"objects": [{"template": "Plain", "colour": 1}]})", {"object 'Plain'", "unknown key 'colour'"}},
        {R"({"objects": [{"template": "Plain", "name": "P", "components": [{"type": "ProbeComponent"}]}]})",
         {"object 'P'", "no component 'ProbeComponent'"}},
        {R"({"objects": [{"template": "Plain", "overrides": {"Nobody": {"tag": "x"}}}]})", {"object 'Plain'", "no object 'Nobody'"}},
        {R"({"objects": [{"template": "Plain", "overrides": {"Kid": {"name": "x"}}}]})", {"object 'Plain/Kid'", "unknown key 'name'"}},
        // Numbers beyond a double, or beyond the float a field holds.
        {R"({"objects": [{"name": "A", "transform": {"position": [1e400, 0, 0]}}]})",
         {"Broken.json: cannot be read as JSON", "number overflow"}},
        {R"({"objects": [{"name": "A", "transform": {"position": [1e300, 0, 0]}}]})",
         {"Broken.json: object 'A'", "too large"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"values": [1, -1e39]}}]}]})",
         {"object 'A'", "field 'values'", "[1]", "too large"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"tint": [4294967301, 0, 0, 255]}}]}]})",
         {"object 'A'", "field 'tint'", "expected an array of 4 bytes"}},
        {R"({"objects": [{"template": "Huge"}]})", {"Templates/Huge.json: cannot be read as JSON", "number overflow"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"prefab": {"template": "Huge"}}}]}]})",
         {"field 'prefab'", "Templates/Huge.json: cannot be read as JSON"}},
        // NUL bytes, where the parser would stop reading.
        {std::string(R"({"objects": [{"name": "A"}]})") + '\0' + R"(, {"name": "B"})", {"Broken.json: a NUL byte at byte 28"}},
        {R"({"objects": [{"template": "Nul"}]})", {"Templates/Nul.json: a NUL byte at byte 15"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"text": {"asset": "Nul"}}}]}]})",
         {"field 'text'", "Data/Nul.json: a NUL byte"}},
        // Growth without bound.
        {R"({"objects": [{"template": "Fan0"}]})", {"Broken.json", "Templates/Fan", "more than 250000 objects in one load"}},
        // Types no file may place.
        {R"({"objects": [{"name": "A", "components": [{"type": "Component"}]}]})",
         {"object 'A'", "'Component' is not a component that can be placed"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Transform"}]}]})",
         {"object 'A'", "every object has its own Transform"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "ProbeComponent", "fields": {"text": {"asset": "Base"}}}]}]})",
         {"field 'text'", "Data/Base.json: 'DataAsset' is not a data asset type a file can hold"}},
    };
    for (const Case& c : cases) {
        // Cut short for the trace, as the scene from Nested(100000) has about 2.9 million
        // characters.
        SCOPED_TRACE(c.scene.substr(0, 200));
        engine::FrameLoop::Reset();
        std::map<std::string, std::string> files = templates;
        // Builds Fan0 to Fan39. A chain of 40 stays under the depth limit of 64, so it is the
        // limit on the object count that has to stop it; 18 full levels would already hold 2^18 -
        // 1 = 262143 objects, over 250000.
        for (int i = 0; i < 40; ++i) {
            // Each places two copies of the next: 2^40 objects if nothing stops them.
            const std::string next = R"({"template": "Fan)" + std::to_string(i + 1) + R"("})";
            files["Templates/Fan" + std::to_string(i) + ".json"] =
                i == 39 ? R"({"name": "Leaf"})"
                        : R"({"name": "Fan", "children": [)" + next + ", " + next + "]}";
        }
        files["Scenes/Broken.json"] = c.scene;
        const std::string message = LoadMessage(files);
        for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << m << " in: " << message;
        EXPECT_EQ(engine::World::Get().objectCount(), 0u) << "no half scene is left running";
    }
}

TEST_F(AssetsTest, APictureThatIsMissingOrDoesNotDecodeStopsTheLoadNamingTheFile) {
    std::ifstream in(std::string(PARCEL_SOURCE_DIR) + "/assets/Textures/Star.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unreadable file would leave png empty, and both the whole and the cut case would then
    // test nothing.
    ASSERT_GT(png.size(), 64u);
    struct Case {
        const char* name;
        const char* component;  // a field of each kind that names a picture
        const char* field;
        // nullopt writes no file, while an empty string writes one of zero bytes: the first must
        // fail on opening, the second on decoding.
        std::optional<std::string> bytes;  // none: no such file
        std::vector<std::string> mentions;  // empty: the scene loads
    };
    // The cut picture keeps its first half, and so the PNG signature, which means a look at the
    // leading bytes alone would accept it.
    const Case cases[] = {
        {"whole", "Image", "sprite", png, {}},
        {"missing", "Image", "sprite", std::nullopt, {"cannot open the file", "No such file"}},
        {"missing", "SpriteRenderer", "texture", std::nullopt, {"cannot open the file"}},
        {"cut short", "Image", "sprite", png.substr(0, png.size() / 2), {"not a PNG or JPEG image"}},
        {"not a picture", "SpriteRenderer", "texture", "just some text", {"not a PNG or JPEG image"}},
        {"empty", "Image", "sprite", "", {"not a PNG or JPEG image"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.component);
        engine::FrameLoop::Reset();
        // Each case a file of its own: a file checked once is not checked again.
        const std::string picture = std::string("Textures/") + c.name + "-" + c.component + ".png";
        // Gives, for instance, "fields": {"sprite": "Textures/whole-Image.png"}; a picture is
        // named by its path under the asset root.
        std::map<std::string, std::string> files = {
            {"Scenes/Broken.json", std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") + c.component +
                                       R"(", "fields": {")" + c.field + R"(": ")" + picture + R"("}}]}]})"}};
        if (c.bytes) files[picture] = *c.bytes;
        const std::string message = LoadMessage(files);
        // No expected words means that the load must succeed and leave object A in the world.
        if (c.mentions.empty()) {
            EXPECT_EQ(message, "");
            EXPECT_EQ(engine::World::Get().objectCount(), 1u);
            continue;
        }
        for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << m << " in: " << message;
        // Required of each failing case on top of its own words: where in the scene the picture
        // was named, and which file it was.
        for (const std::string m : {std::string("Broken.json: object 'A'"), std::string("field '") + c.field + "'", picture})
            EXPECT_NE(message.find(m), std::string::npos) << m << " in: " << message;
        EXPECT_EQ(engine::World::Get().objectCount(), 0u) << "no half scene is left running";
    }
}

TEST_F(AssetsTest, SceneNamesStayInsideTheAssetsFolder) {
    // Backslashes, doubled slashes and "./" are refused as well, though some could lead to a file
    // inside the folder.
    for (const std::string name : {"../Templates/ProbeTemplate", "/tmp/x", "Sub\\Probe", "Sub//Probe", "./Probe", ""}) {
        SCOPED_TRACE(name);
        // The plus turns each captureless lambda into a plain function pointer. Their own types
        // differ, and a braced list needs one type.
        for (auto load : {+[](const std::string& n) { engine::SceneManager::LoadSceneNow(n); },
                          +[](const std::string& n) { engine::SceneManager::LoadScene(n); },
                          +[](const std::string& n) { engine::SceneManager::LoadSceneAsync(n); }}) {
            try {
                load(name);
                // Reached only when the name was not refused by the call itself. LoadScene and
                // LoadSceneAsync must also throw here, not on a later frame.
                ADD_FAILURE() << "accepted";
            } catch (const engine::reflect::ReadError& e) {
                EXPECT_NE(std::string(e.what()).find("inside the assets folder"), std::string::npos) << e.what();
            }
        }
    }
}

// Children of an object in file order, by name.
engine::GameObject& Child(engine::GameObject& object, const std::string& path) {
    engine::Transform* found = object.transform().Find(path);
    // A reference cannot be null, so a wrong path throws and fails the test with the path in its
    // message, rather than crashing on a null pointer.
    if (!found) throw std::runtime_error("no child " + path);
    return found->gameObject();
}

TEST_F(AssetsTest, TemplateInstancesAreCopiedWithOverridesAndReferences) {
    engine::SceneManager::LoadSceneNow("Instances");
    auto roots = engine::World::Get().RootObjects();
    ASSERT_EQ(roots.size(), 4u);
    engine::GameObject& r1 = *roots[0];
    engine::GameObject& sleeping = *roots[1];
    engine::GameObject& pair = *roots[2];
    engine::GameObject& watcher = *roots[3];
    // R1 and its Ring, two for the sleeping copy, six for Pair (itself, Left, Right, a Ring in
    // each and Extra), and the watcher: 11.
    EXPECT_EQ(engine::World::Get().objectCount(), 2u + 2u + 6u + 1u);

    // The root's overrides: name, tag, position, the first probe's fields and the second's enabled flag.
    EXPECT_EQ(r1.name(), "R1");
    EXPECT_EQ(r1.tag(), "Goal");
    EXPECT_NEAR(r1.transform().position().x, 5, 1e-5);
    auto r1Probes = r1.GetComponents<ProbeComponent>();
    ASSERT_EQ(r1Probes.size(), 2u);
    EXPECT_FLOAT_EQ(r1Probes[0]->speed, 7);
    EXPECT_EQ(r1Probes[0]->label, "base");  // kept from the template
    // An override can point outside the instance, here to another root of the scene.
    EXPECT_EQ(r1Probes[0]->prefab.get(), &watcher);
    EXPECT_TRUE(r1Probes[0]->enabled());
    EXPECT_FALSE(r1Probes[1]->enabled());
    EXPECT_EQ(r1Probes[1]->label, "second");
    // References inside the template point into this copy.
    engine::GameObject& ring = Child(r1, "Ring");
    EXPECT_EQ(r1Probes[0]->child.get(), &ring.transform());
    // Ring refers back up to the first probe of its own root, so the reference is mapped by
    // component and not just by object: the root has two probes.
    EXPECT_EQ(ring.GetComponent<ProbeComponent>()->other.get(), r1Probes[0]);
    EXPECT_FALSE(ring.activeSelf());  // an override below the root
    EXPECT_NEAR(ring.transform().localPosition().y, 1, 1e-5);

    // Creation ran once, during the load, with every object of the scene there; inactive copies wait.
    EXPECT_EQ(r1Probes[0]->created, 1);
    // The count is 11 here as well, so creation waited until every root was built.
    EXPECT_EQ(r1Probes[0]->objectsSeenAtCreation, engine::World::Get().objectCount());
    EXPECT_EQ(ring.GetComponent<ProbeComponent>()->created, 0);
    EXPECT_FALSE(sleeping.activeSelf());
    EXPECT_EQ(sleeping.GetComponent<ProbeComponent>()->created, 0);
    Frames(3);
    EXPECT_EQ(r1Probes[0]->created, 1);

    // A template placing templates: its references into them, their overrides, children added in the scene.
    auto* pairProbe = pair.GetComponent<ProbeComponent>();
    EXPECT_EQ(pair.name(), "Pair");
    EXPECT_EQ(pairProbe->label, "pair");
    EXPECT_EQ(pairProbe->child.get(), &Child(pair, "Left").transform());
    // Left has a Ring too, so the path decides which one is meant; the label "right ring" confirms
    // it.
    EXPECT_EQ(pairProbe->other.get(), Child(pair, "Right/Ring").GetComponent<ProbeComponent>());
    EXPECT_EQ(pairProbe->other->label, "right ring");
    EXPECT_FALSE(pairProbe->other->gameObject().isTemplate());
    EXPECT_EQ(Child(pair, "Left").GetComponent<ProbeComponent>()->count, 1);
    EXPECT_EQ(Child(pair, "Left/Ring").GetComponent<ProbeComponent>()->label, "ring");
    EXPECT_NEAR(Child(pair, "Right").transform().localPosition().x, 2, 1e-5);
    // Left and Right come from the template, and the child added by the scene follows them at
    // index 2.
    ASSERT_EQ(pair.transform().childCount(), 3);
    EXPECT_EQ(pair.transform().GetChild(2)->gameObject().name(), "Extra");
    EXPECT_EQ(Child(pair, "Right/Ring").GetComponent<ProbeComponent>()->created, 1);

    // References from elsewhere in the file into the instances.
    auto* watcherProbe = watcher.GetComponent<ProbeComponent>();
    // ring is inactive, yet a reference to its transform still resolves.
    EXPECT_EQ(watcherProbe->child.get(), &ring.transform());
    EXPECT_EQ(watcherProbe->other.get(), Child(pair, "Left/Ring").GetComponent<ProbeComponent>());

    // The templates themselves are untouched, and a copy of one made at run time points into itself.
    engine::GameObject& receiver = engine::Assets::Template("Receiver");
    // Still the default 1, although R1's override set 7 on its copy.
    EXPECT_FLOAT_EQ(receiver.GetComponent<ProbeComponent>()->speed, 1);
    EXPECT_EQ(receiver.GetComponent<ProbeComponent>()->created, 0);
    EXPECT_TRUE(Child(engine::Assets::Template("Pair"), "Right/Ring").isTemplate());
    engine::GameObject* copy = engine::Instantiate(engine::Assets::Template("Pair"));
    // Instantiate has to map a reference that crosses into a nested instance, two levels down.
    EXPECT_EQ(copy->GetComponent<ProbeComponent>()->other.get(), Child(*copy, "Right/Ring").GetComponent<ProbeComponent>());
    EXPECT_EQ(copy->GetComponent<ProbeComponent>()->created, 1);
}

}  // namespace
