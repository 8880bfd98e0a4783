// Choosing and applying graphics presets, with the device facts stood in and
// the screen headless (a resolution request simply becomes the size).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../support/EngineFixture.h"
#include "../../support/LogCapture.h"
#include "Framework/Managers/Quality/QualityManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Device.h"
#include "engine/core/Screen.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Renderer.h"
#include "engine/render/QualitySettings.h"

using Framework::Managers::Quality::GameQuality;
using Framework::Managers::Quality::QualityDataBase;
using Framework::Managers::Quality::QualityManager;

namespace {

// A game's own preset type: counts how often its settings were applied.
class CountingQualityData : public QualityDataBase {
    PARCEL_TYPE(CountingQualityData, ::Framework::Managers::Quality::QualityDataBase)
public:
    int applied = 0;
    void SetQuality() override { ++applied; }
};

// The defaults describe a preset that does not force a resolution, so a test naming only a level
// leaves the screen size as it was.
struct Preset {
    GameQuality quality;
    bool force = false;
    int resolution = 1920;
    int frameRate = 60;
};

class QualityManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Set before any manager exists, because the manager works out resolutions from the size
        // it starts with. 2400 MHz is in the range for Best.
        engine::Screen::SetSize(1080, 2340);
        SetFrequency(2400);
    }
    void TearDown() override {
        // The loop is reset while datas_ is still alive, since managers hold raw pointers to the
        // presets and the fixture's members are destroyed only after TearDown.
        engine::FrameLoop::Reset();
        engine::Device::SetProcessorOverrideForTesting(std::nullopt);
        EngineFixture::TearDown();
    }
    static void SetFrequency(int megahertz) {
        engine::Device::SetProcessorOverrideForTesting(engine::ProcessorInfo{"Test Processor", 8, megahertz});
    }
    // A manager with these presets, in this order; its start step runs with the next frame.
    QualityManager* Make(const std::vector<Preset>& presets) {
        engine::GameObject* go = engine::World::Get().CreateGameObject("QualityManager");
        // Kept inactive until qualityDatas is complete, so no step of the component sees a
        // half-filled list.
        go->SetActive(false);
        auto* manager = go->AddComponent<QualityManager>();
        for (const Preset& p : presets) {
            auto data = std::make_unique<CountingQualityData>();
            data->quality = p.quality;
            data->forceResolution = p.force;
            data->resolution = p.resolution;
            data->frameRate = p.frameRate;
            // The manager gets a raw pointer and datas_ keeps ownership. Presets pile up over the
            // cases of a test, so datas_.back() is the last one of the latest manager.
            manager->qualityDatas.push_back(data.get());
            datas_.push_back(std::move(data));
        }
        go->SetActive(true);
        return manager;
    }
    // Uses the same form as the manager's log line, so one string serves to check both the size
    // and the message.
    static std::string Size() {
        return std::to_string(engine::Screen::width()) + " x " + std::to_string(engine::Screen::height());
    }
    std::vector<std::unique_ptr<CountingQualityData>> datas_;
    LogCapture log;
};

// Up to 1600 MHz is Low, 1601 to 1999 is Medium and 2000 upwards is Best. An unknown frequency of
// 0 falls in with the slow devices, and no case leads to Lowest. The level comes from the device
// alone: the manager here has only a Best preset and still answers Low or Medium.
TEST_F(QualityManagerTest, ProperQualityFollowsProcessorFrequency) {
    QualityManager* manager = Make({{GameQuality::Best}});
    const struct {
        int megahertz;
        GameQuality quality;
    } cases[] = {{0, GameQuality::Low},       {1600, GameQuality::Low},  {1601, GameQuality::Medium},
                 {1999, GameQuality::Medium}, {2000, GameQuality::Best}, {3500, GameQuality::Best}};
    for (const auto& c : cases) {
        SetFrequency(c.megahertz);
        EXPECT_EQ(manager->GetProperQuality(), c.quality) << c.megahertz << " MHz";
    }
}

// A preset matching the device's level is used if there is one. Otherwise the first in the list is
// taken, not the nearest: at 1700 MHz the level is Medium, and with Low and Best on offer the
// order alone decides.
TEST_F(QualityManagerTest, StartAppliesThePresetForTheDevice) {
    const std::vector<Preset> four = {{GameQuality::Best}, {GameQuality::Medium}, {GameQuality::Low}, {GameQuality::Lowest}};
    const struct {
        const char* name;
        std::vector<Preset> presets;
        int megahertz;
        GameQuality applied;
    } cases[] = {
        {"four presets, 2000 MHz", four, 2000, GameQuality::Best},
        {"four presets, 1601 MHz", four, 1601, GameQuality::Medium},
        {"four presets, 1600 MHz", four, 1600, GameQuality::Low},
        {"Low and Best on a Medium device: the first", {{GameQuality::Low}, {GameQuality::Best}}, 1700, GameQuality::Low},
        {"Best and Low on a Medium device: the first", {{GameQuality::Best}, {GameQuality::Low}}, 1700, GameQuality::Best},
        {"a single preset whatever the device", {{GameQuality::Lowest}}, 3000, GameQuality::Lowest},
    };
    for (const auto& c : cases) {
        // Drops the previous case's manager, so that only the new one starts in the next frame and
        // writes to the log.
        engine::FrameLoop::Reset();
        log.Clear();
        SetFrequency(c.megahertz);
        QualityManager* manager = Make(c.presets);
        Frames(1);
        EXPECT_EQ(manager->CurrentQuality(), c.applied) << c.name;
        // Comparing the whole log also proves that an unforced preset writes no resolution line.
        EXPECT_EQ(log.texts(), std::vector<std::string>{std::string("[QualityManager] Change quality to ") +
                                                        Framework::Managers::Quality::GameQualityName(c.applied)})
            << c.name;
    }
    // The applied preset's own settings ran once.
    EXPECT_EQ(datas_.back()->applied, 1);
}

TEST_F(QualityManagerTest, NoPresetsIsAnErrorAndLeavesTheScreen) {
    QualityManager* manager = Make({});
    EXPECT_THROW(
        {
            try {
                manager->GetProperQualityData();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "[QualityManager] There is no quality data.");
                throw;
            }
        },
        std::runtime_error);
    // A size that no preset or SetUp uses, set after the manager is made but before its start
    // step, so any change by that step would show.
    engine::Screen::SetSize(700, 1400);
    Frames(1);
    EXPECT_EQ(Size(), "700 x 1400");
    // The start step meets the same error, but it comes out as one logged error instead of leaving
    // Frames as an exception.
    ASSERT_EQ(log.Errors(), 1);
    EXPECT_NE(log.lines[0].text.find("[QualityManager] There is no quality data."), std::string::npos);
}

// A forced resolution is a height, and the width follows from the start-up size: 1080 * 1920 /
// 2340 = 886.2 becomes 886, and 1080 * 1280 / 2340 = 590.8 becomes 591. A height above the
// screen's is held at the screen's, so 2400 gives 1080 x 2340. The preset's 30 frames reach the
// refresh rate only in the case that is not forced; the forced ones expect 60.
TEST_F(QualityManagerTest, ResolutionFromTheStartUpSize) {
    const struct {
        const char* name;
        Preset preset;
        std::string size;
        int refreshRate;
        bool logged;
    } cases[] = {
        {"forced 1920", {GameQuality::Best, true, 1920, 30}, "886 x 1920", 60, true},
        {"forced 2400, above the screen", {GameQuality::Best, true, 2400, 30}, "1080 x 2340", 60, true},
        {"forced to the screen's own height", {GameQuality::Best, true, 2340, 30}, "1080 x 2340", 60, true},
        {"forced 1280", {GameQuality::Best, true, 1280, 60}, "591 x 1280", 60, true},
        {"not forced, 30 Hz", {GameQuality::Best, false, 1920, 30}, "1080 x 2340", 30, false},
    };
    for (const auto& c : cases) {
        engine::FrameLoop::Reset();
        // The previous case may have shrunk the screen, and the next manager would take that
        // smaller size as its start-up size.
        engine::Screen::SetSize(1080, 2340);
        log.Clear();
        Make({c.preset});
        Frames(1);
        EXPECT_EQ(Size(), c.size) << c.name;
        EXPECT_EQ(engine::Screen::refreshRate(), c.refreshRate) << c.name;
        EXPECT_EQ(log.Count("[QualityManager] Screen resolution changed to " + c.size), c.logged ? 1 : 0) << c.name;
        // One line tells of the quality change, and a forced preset adds a second about the
        // resolution, even where the size comes out as it was.
        EXPECT_EQ(log.lines.size(), c.logged ? 2u : 1u) << c.name;
    }
}

// Every size is worked out from the start-up size, not from the current one. After Lowest has made
// the screen 332 x 720, Low must still reach 591 x 1280; measured against the current height it
// would be held at 720. Best forces nothing and so brings back the full 1080 x 2340.
TEST_F(QualityManagerTest, SwitchingPresetsNeverShrinksStepByStep) {
    QualityManager* manager = Make({{GameQuality::Best, false, 1920, 60},
                                    {GameQuality::Medium, true, 1920},
                                    {GameQuality::Low, true, 1280},
                                    {GameQuality::Lowest, true, 720}});
    Frames(1);
    const struct {
        GameQuality quality;
        const char* size;
    } steps[] = {{GameQuality::Medium, "886 x 1920"}, {GameQuality::Low, "591 x 1280"}, {GameQuality::Lowest, "332 x 720"},
                 {GameQuality::Low, "591 x 1280"},    {GameQuality::Best, "1080 x 2340"}};
    for (const auto& s : steps) {
        manager->ChangeQuality(s.quality);
        EXPECT_EQ(manager->CurrentQuality(), s.quality);
        EXPECT_EQ(Size(), s.size);
    }
}

// The order runs from Best down to Lowest and then wraps. GetNextQuality only names the next
// level, so each case moves there first with ChangeQuality.
TEST_F(QualityManagerTest, NextQualityGoesDownThenBackToTheTop) {
    QualityManager* manager =
        Make({{GameQuality::Best}, {GameQuality::Medium}, {GameQuality::Low}, {GameQuality::Lowest}});
    Frames(1);
    const struct {
        GameQuality from, next;
    } cases[] = {{GameQuality::Best, GameQuality::Medium},
                 {GameQuality::Medium, GameQuality::Low},
                 {GameQuality::Low, GameQuality::Lowest},
                 {GameQuality::Lowest, GameQuality::Best}};
    for (const auto& c : cases) {
        manager->ChangeQuality(c.from);
        EXPECT_EQ(manager->GetNextQuality(), c.next);
    }
}

// A missing level is not replaced by another preset here, unlike at start: GetQualityData gives
// null and ChangeQuality keeps the current level without a log line.
TEST_F(QualityManagerTest, ChangingToALevelWithoutPresetDoesNothing) {
    QualityManager* manager = Make({{GameQuality::Best}, {GameQuality::Low, true, 1280}});
    Frames(1);
    // Removes the lines of the start step, so that an empty log afterwards speaks only for the
    // call below.
    log.Clear();
    manager->ChangeQuality(GameQuality::Medium);
    EXPECT_EQ(manager->CurrentQuality(), GameQuality::Best);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(manager->GetQualityData(GameQuality::Medium), nullptr);
    EXPECT_EQ(manager->GetQualityData(GameQuality::Low), datas_[1].get());
}

TEST_F(QualityManagerTest, LogSystemInfoWritesEightLines) {
    auto renderer = engine::CreateNullRenderer();
    // Installed so that the graphics lines come from the null device, whatever machine runs the
    // test.
    renderer->Install(engine::World::Get());
    QualityManager* manager = Make({{GameQuality::Best}});
    Frames(1);
    log.Clear();
    manager->LogSystemInfo();
    // The texts are compared whole and in order, so any change to the wording or order of the
    // messages has to be made here as well. The processor and screen values are those from SetUp.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{
                               "[QualityManager] Processor Type : Test Processor",
                               "[QualityManager] Procesor Count : 8",
                               "[QualityManager] Processor Frequency : 2400",
                               "[QualityManager] Screen Resolution : 1080 x 2340",
                               "[QualityManager] Graphics Device Name : Null Device",
                               "[QualityManager] Graphics Device Type : Null",
                               "[QualityManager] Graphics Shader Level : 0",
                               "[QualityManager] Graphics Memory Size : 0",
                           }));
    for (const auto& line : log.lines) EXPECT_EQ(line.type, engine::LogType::Log);
    // Must come before the end of the test, where the local renderer is destroyed, so the world
    // does not keep using it.
    engine::Renderer::Uninstall(engine::World::Get());
}

// The four authored presets: one per level, the desktop's default window
// untouched by all but Lowest.
TEST_F(QualityManagerTest, AuthoredPresets) {
    const struct {
        const char* path;
        GameQuality quality;
        bool force;
        int resolution;
        engine::ShadowQuality shadows;  // what applying the preset sets
        int shadowMapSize;              // 0: no shadows are drawn, whatever the size
    } cases[] = {{"Quality/Lowest", GameQuality::Lowest, true, 720, engine::ShadowQuality::Disable, 0},
                 {"Quality/Low", GameQuality::Low, true, 1280, engine::ShadowQuality::HardOnly, 1024},
                 {"Quality/Medium", GameQuality::Medium, true, 1600, engine::ShadowQuality::HardOnly, 1024},
                 {"Quality/Best", GameQuality::Best, false, 1920, engine::ShadowQuality::All, 2048}};
    for (const auto& c : cases) {
        auto& data = engine::Assets::DataAs<QualityDataBase>(c.path);
        EXPECT_EQ(data.quality, c.quality) << c.path;
        EXPECT_EQ(data.forceResolution, c.force) << c.path;
        EXPECT_EQ(data.resolution, c.resolution) << c.path;
        // Starts from a value the preset must change: Disable where All is expected and All
        // otherwise, with a shadow map size of 4096 that no preset uses. A preset that set nothing
        // would then fail instead of passing on a leftover value.
        engine::QualitySettings::set_shadows(c.shadows == engine::ShadowQuality::All ? engine::ShadowQuality::Disable
                                                                                      : engine::ShadowQuality::All);
        engine::QualitySettings::set_shadowMapSize(4096);
        data.SetQuality();
        EXPECT_EQ(engine::QualitySettings::shadows(), c.shadows) << c.path;
        if (c.shadowMapSize) {
            EXPECT_EQ(engine::QualitySettings::shadowMapSize(), c.shadowMapSize) << c.path;
        }
    }
    // Puts back shared settings that would otherwise carry over into later tests.
    engine::QualitySettings::set_shadows(engine::ShadowQuality::All);
    engine::QualitySettings::set_shadowMapSize(engine::QualitySettings::kDefaultShadowMapSize);
}

// The object the main scene carries, exactly as authored there.
TEST_F(QualityManagerTest, MainSceneObjectAppliesBestOnAFastDevice) {
    const auto scene = engine::reflect::Json::parse(R"({"objects": [
        {
         "name": "QualityManager",
         "components": [
          {
           "type": "QualityManager",
           "fields": {
            "qualityDatas": [
             {"asset": "Quality/Best"},
             {"asset": "Quality/Medium"},
             {"asset": "Quality/Low"},
             {"asset": "Quality/Lowest"}
            ]
           }
          }
         ]
        }
    ]})");
    // Replaces SetUp's size before the scene is built, since the manager counts from the size at
    // its start.
    engine::Screen::SetSize(540, 960);
    engine::World::Get().Adopt(engine::Assets::BuildScene("Main", scene), engine::World::Get().activeSceneHandle());
    auto* manager = engine::FindObjectOfType<QualityManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->qualityDatas.size(), 4u);
    Frames(1);
    EXPECT_EQ(manager->CurrentQuality(), GameQuality::Best);
    EXPECT_EQ(Size(), "540 x 960");  // the desktop's default window is left as it is
    // A slow device's preset leaves that window alone too: 1280 lines are more than it has.
    manager->ChangeQuality(GameQuality::Low);
    EXPECT_EQ(Size(), "540 x 960");
    // Best forces nothing and logs no resolution. The single line comes from Low, whose forced
    // 1280 is held at the window's 960 and reported although the size stays the same.
    EXPECT_EQ(log.Count("[QualityManager] Screen resolution changed to 540 x 960"), 1);
}

}  // namespace
