/*
 * Checks how the analytics manager passes events on to the adapters in its list and what the
 * services behind them receive. Managers are built from JSON scenes, so reading the list's
 * references is exercised along with the dispatch. An event sent to the manager goes through the
 * adapters in list order, and the recording clients turn the resulting service calls into journal
 * lines. Creating a manager already writes initialize lines, so tests that look only at events
 * clear the journal first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "AnalyticsFixture.h"
#include "Framework/Managers/Analytics/AnalyticsManager.h"
#include "Framework/Managers/Analytics/Networks/GameAnalyticsNetwork.h"
#include "Framework/Managers/Analytics/Networks/VelaNetwork.h"

using namespace Framework::Managers::Analytics;
using AdsType = Framework::Managers::Ads::AdsManager::AdsType;
using engine::reflect::Json;

namespace {

// An adapter whose service fails on every level event.
class FailingNetwork : public AnalyticsNetwork {
    // Together with the registration below, this lets a scene create the adapter from the text
    // "FailingNetwork", which is how CreateManager names its adapters.
    PARCEL_TYPE(FailingNetwork, ::Framework::Managers::Analytics::AnalyticsNetwork)
public:
    void Initialize() override {}
    void GameEvent(GameEventType, int) override {}
    void LevelEvent(LevelEventType, int, int) override { throw std::runtime_error("service down"); }
    void AdsEvent(AdsEventType, AdsType, const std::string&) override {}
    void ResourcesEvent(ResourceEventType, int, const std::string&, const std::string&) override {}
    void CustomEvent(const std::vector<std::string>&) override {}
};
PARCEL_REGISTER_TYPE(FailingNetwork)

class AnalyticsManagerTest : public AnalyticsFixture {
protected:
    // The recording clients go in before a test creates its manager, since creation already calls
    // Initialize on the services and those calls must reach the journal.
    void SetUp() override {
        AnalyticsFixture::SetUp();
        InstallRecordingClients();
    }

    // A manager on object `name`, each adapter on a child of its own (a list
    // entry refers to an object and picks its adapter), listed in the given order.
    AnalyticsManager* CreateManager(const std::vector<std::string>& adapterTypes, const std::string& name = "Analytics") {
        // For "VelaNetwork" under the default name this makes a child called VelaNetwork and the
        // list entry {"ref": "Analytics/VelaNetwork"}. Children are named after their type, so a
        // type listed twice would give two children with the same path.
        Json children = Json::array();
        Json list = Json::array();
        for (const std::string& type : adapterTypes) {
            children.push_back({{"name", type}, {"components", {{{"type", type}}}}});
            list.push_back({{"ref", name + "/" + type}});
        }
        LoadScene(Json::array({{{"name", name},
                                {"components", {{{"type", "AnalyticsManager"}, {"fields", {{"analyticsNetworks", list}}}}}},
                                {"children", children}}}));
        // The lookup goes by name, so a test that creates two managers gives them different names.
        // The world owns the manager, and the caller only borrows the pointer.
        return engine::World::Get().Find(name)->GetComponent<AnalyticsManager>();
    }
};

// The last two adapters have no recording client here, so they leave no trace in the journal; the
// expected lines come from the first two alone.
const std::vector<std::string> kAllNetworks = {"GameAnalyticsNetwork", "VelaNetwork", "AdjustNetwork",
                                               "FacebookNetwork"};

// AdjustNetwork stands between the two recorded adapters and adds no line. The second manager has
// an empty list, yet it still replaces the first as the instance: the latest one created wins.
TEST_F(AnalyticsManagerTest, CreationInitialisesEachAdapterInListOrderAndBecomesInstance) {
    AnalyticsManager* first = CreateManager({"VelaNetwork", "AdjustNetwork", "GameAnalyticsNetwork"}, "First");
    EXPECT_EQ(AnalyticsManager::Instance(), first);
    EXPECT_EQ(journal, (Journal{"vela initialize", "ga initialize"}));

    AnalyticsManager* second = CreateManager({}, "Second");
    EXPECT_NE(second, first);
    EXPECT_EQ(AnalyticsManager::Instance(), second);
}

struct EventCase {
    const char* name;
    std::function<void(AnalyticsManager&)> send;
    Journal expected;  // what the GameAnalytics service and then the publisher's SDK receive
};

// The two services get different forms of the same event. Level 12 reaches GameAnalytics as the
// padded text "00012" and Vela as the plain integer 12. GameAnalytics gets a score only on
// completion, while Vela gets it every time. An ads event makes two GameAnalytics calls, the ad
// event first and then a design event. The ad type 7, outside the enumeration, is sent as
// interstitial in the ad event and as the bare number in the design event.
TEST_F(AnalyticsManagerTest, EachEventKindReachesEveryAdapterWithItsValues) {
    const std::vector<EventCase> cases = {
        {"game start", [](AnalyticsManager& m) { m.GameEvent(GameEventType::Start, 5); },
         {"ga progression Start Game"}},
        {"game complete", [](AnalyticsManager& m) { m.GameEvent(GameEventType::Complete, 7); },
         {"ga progression Complete Game 7"}},
        {"level start", [](AnalyticsManager& m) { m.LevelEvent(LevelEventType::Start, 12, 0); },
         {"ga progression Start 00012", "vela level_started 12 0"}},
        {"level fail", [](AnalyticsManager& m) { m.LevelEvent(LevelEventType::Fail, 3, 40); },
         {"ga progression Fail 00003", "vela level_failed 3 40"}},
        {"level complete", [](AnalyticsManager& m) { m.LevelEvent(LevelEventType::Complete, 3, 120); },
         {"ga progression Complete 00003 120", "vela level_complete 3 120"}},
        {"long level", [](AnalyticsManager& m) { m.LevelEvent(LevelEventType::Complete, 123456, 1); },
         {"ga progression Complete 123456 1", "vela level_complete 123456 1"}},
        {"ads start", [](AnalyticsManager& m) { m.AdsEvent(AdsEventType::Start, AdsType::Rewarded, "continue"); },
         {"ga ad show rewarded_video ADSDK continue", "ga design AdsStarted:Rewarded:continue"}},
        {"ads fail", [](AnalyticsManager& m) { m.AdsEvent(AdsEventType::Fail, AdsType::Banner, "home"); },
         {"ga ad failed_show banner ADSDK home", "ga design AdsFailed:Banner:home"}},
        {"ads complete", [](AnalyticsManager& m) { m.AdsEvent(AdsEventType::Complete, AdsType::Interstital, "shop"); },
         {"ga ad reward_received interstitial ADSDK shop", "ga design AdsFinished:Interstital:shop"}},
        {"unknown ad type", [](AnalyticsManager& m) { m.AdsEvent(AdsEventType::Start, static_cast<AdsType>(7), "x"); },
         {"ga ad show interstitial ADSDK x", "ga design AdsStarted:7:x"}},
        {"resource sink", [](AnalyticsManager& m) { m.ResourcesEvent(ResourceEventType::Sink, 50, "shop", "skin01"); },
         {"ga resource Sink Coin 50.000000 shop skin01"}},
        {"resource source", [](AnalyticsManager& m) { m.ResourcesEvent(ResourceEventType::Source, 3, "reward", "chest"); },
         {"ga resource Source Coin 3.000000 reward chest"}},
        {"custom", [](AnalyticsManager& m) { m.CustomEvent("tutorial:done"); }, {"ga design tutorial:done"}},
        // Event types outside their enumerations send nothing at all.
        {"unknown game type", [](AnalyticsManager& m) { m.GameEvent(static_cast<GameEventType>(2), 1); }, {}},
        {"unknown level type", [](AnalyticsManager& m) { m.LevelEvent(static_cast<LevelEventType>(9), 1, 1); }, {}},
        {"unknown ads type", [](AnalyticsManager& m) { m.AdsEvent(static_cast<AdsEventType>(5), AdsType::Banner, "h"); }, {}},
        {"unknown flow", [](AnalyticsManager& m) { m.ResourcesEvent(static_cast<ResourceEventType>(3), 1, "a", "b"); }, {}},
    };
    AnalyticsManager* manager = CreateManager(kAllNetworks);
    for (const EventCase& c : cases) {
        // Drops the initialize lines on the first pass and the previous case's lines on later
        // ones, so each comparison covers one event. All cases share one manager.
        journal.clear();
        c.send(*manager);
        EXPECT_EQ(journal, c.expected) << c.name;
    }
}

// Lists the adapters the other way round from the table test, so the order of the lines must come
// from the list and not from a fixed order of services.
TEST_F(AnalyticsManagerTest, AdaptersReceiveEventsInListOrder) {
    AnalyticsManager* manager = CreateManager({"VelaNetwork", "GameAnalyticsNetwork"});
    journal.clear();
    manager->LevelEvent(LevelEventType::Complete, 3, 120);
    EXPECT_EQ(journal, (Journal{"vela level_complete 3 120", "ga progression Complete 00003 120"}));
}

// The journal isn't cleared here: with no adapters, creation itself must not have reached a
// service either.
TEST_F(AnalyticsManagerTest, EmptyListMakesEveryEventANoOp) {
    AnalyticsManager* manager = CreateManager({});
    manager->GameEvent(GameEventType::Complete, 1);
    manager->LevelEvent(LevelEventType::Complete, 1, 1);
    manager->AdsEvent(AdsEventType::Start, AdsType::Rewarded, "x");
    manager->ResourcesEvent(ResourceEventType::Sink, 1, "a", "b");
    manager->CustomEvent("x");
    EXPECT_TRUE(journal.empty());
}

TEST_F(AnalyticsManagerTest, ListIsReadAtEveryEventAndSkipsDestroyedAdapters) {
    AnalyticsManager* manager = CreateManager({"VelaNetwork"});
    engine::GameObject* extra = engine::World::Get().CreateGameObject("Extra");
    // The test appends to the manager's public list directly, past the creation step that
    // initialises adapters.
    manager->analyticsNetworks.emplace_back(
        extra->AddComponent<Networks::GameAnalyticsNetwork>());
    journal.clear();
    manager->LevelEvent(LevelEventType::Start, 2, 0);
    // Added after creation: it receives events but was never initialised.
    EXPECT_EQ(journal, (Journal{"vela level_started 2 0", "ga progression Start 00002"}));

    // Child 0 is the VelaNetwork object, the only child the scene gave the manager. Its entry
    // stays in the list and now refers to a destroyed component, which the next event has to pass
    // over without losing the adapter behind it.
    engine::World::Get().DestroyImmediate(&engine::World::Get().Find("Analytics")->transform().GetChild(0)->gameObject());
    journal.clear();
    manager->LevelEvent(LevelEventType::Start, 3, 0);
    EXPECT_EQ(journal, (Journal{"ga progression Start 00003"}));
}

// The failing adapter sits in the middle to show both sides: Vela, before it, has already received
// the event, and GameAnalytics, after it, gets nothing. The exception isn't swallowed but reaches
// the caller of LevelEvent.
TEST_F(AnalyticsManagerTest, AFailingAdapterStopsThatEventAtItself) {
    AnalyticsManager* manager = CreateManager({"VelaNetwork", "FailingNetwork", "GameAnalyticsNetwork"});
    journal.clear();
    EXPECT_THROW(manager->LevelEvent(LevelEventType::Fail, 4, 0), std::runtime_error);
    EXPECT_EQ(journal, (Journal{"vela level_failed 4 0"}));
    manager->CustomEvent("after");  // other kinds still pass it
    EXPECT_EQ(journal.back(), "ga design after");
}

// The list entry refers to the Analytics object itself, whose only other component is
// TenjinNetwork. No component there can serve as an adapter, so the scene is refused while it is
// being built, instead of leaving an empty entry in the list.
TEST_F(AnalyticsManagerTest, ScenesCannotListTheTenjinComponentAsAnAdapter) {
    const Json scene = Json::array(
        {{{"name", "Analytics"},
          {"components", {{{"type", "AnalyticsManager"}, {"fields", {{"analyticsNetworks", {{{"ref", "Analytics"}}}}}}},
                          {{"type", "TenjinNetwork"}}}}}});
    EXPECT_THROW(engine::Assets::BuildScene("tenjin", {{"objects", scene}}), engine::reflect::ReadError);
}

// Five digits is a minimum width, so 123456 passes uncut. The sign isn't counted: -7 becomes a
// minus followed by "00007", six characters in all.
TEST(GameAnalyticsLevelText, PadsToFiveDigits) {
    using Networks::GameAnalyticsNetwork;
    EXPECT_EQ(GameAnalyticsNetwork::LevelText(7), "00007");
    EXPECT_EQ(GameAnalyticsNetwork::LevelText(0), "00000");
    EXPECT_EQ(GameAnalyticsNetwork::LevelText(123456), "123456");
    EXPECT_EQ(GameAnalyticsNetwork::LevelText(-7), "-00007");
}

}  // namespace
