/*
 * Follows an ad request from AdsManager to its mediator and the report back to the game. A request
 * raises the started event at once; a banner reaches the mediator within the call, while rewarded
 * and interstitial ads wait for the next frame. The mediator's report then goes through the
 * manager to the completion event and to the manager's own callback. DummyMediator reports success
 * by itself, and the recording one only notes its calls, so a test picks the half it wants to see.
 * The manager needs one frame to subscribe to the mediator and initialise it.
 */
#include <gtest/gtest.h>

#include "../../support/LogCapture.h"
#include "AnalyticsFixture.h"
#include "Framework/Managers/Ads/AdsManager.h"
#include "Framework/Managers/Ads/AdsMediator.h"
#include "Framework/Managers/Ads/Mediators/DummyMediator.h"

using Framework::Managers::Ads::AdsManager;
using Framework::Managers::Ads::AdsMediator;
using Framework::Managers::Ads::Mediators::DummyMediator;
using AdsType = AdsManager::AdsType;
using engine::reflect::Json;

namespace {

// Records the calls it gets; reports only when told to.
class RecordingMediator : public AdsMediator {
    PARCEL_TYPE(RecordingMediator, ::Framework::Managers::Ads::AdsMediator)
public:
    std::vector<std::string> calls;
    void Initialize() override { calls.push_back("Initialize"); }
    void ShowVideo() override { calls.push_back("ShowVideo"); }
    void ShowRewardedVideo() override { calls.push_back("ShowRewardedVideo"); }
    // Answers false where DummyMediator answers true, so a test can tell that the manager passes
    // on the adapter's answer.
    bool GetRewardedVideoAvailable() override {
        calls.push_back("GetRewardedVideoAvailable");
        return false;
    }
    void ShowInterstitials() override { calls.push_back("ShowInterstitials"); }
    void ShowBanner() override { calls.push_back("ShowBanner"); }
    void HideBanner() override { calls.push_back("HideBanner"); }
    void DestroyBanner() override { calls.push_back("DestroyBanner"); }
    void OpenDebugMode() override { calls.push_back("OpenDebugMode"); }
};
// Registration lets a scene name this type as a string, which is how CreateManager puts it in the
// place of the dummy.
PARCEL_REGISTER_TYPE(RecordingMediator)

struct Started {
    AdsType type;
    std::string param;
    // Memberwise equality lets whole vectors be compared, which checks number, order and values of
    // the events in one go.
    bool operator==(const Started&) const = default;
};
struct Completed {
    AdsType type;
    bool success;
    std::string param;
    bool operator==(const Completed&) const = default;
};

class AdsManagerTest : public AnalyticsFixture {
protected:

    // The manager and its adapter as a scene authors them, started by one frame.
    AdsManager* CreateManager(const std::string& mediatorType = "DummyMediator") {
        // The ref is a path from the root object to its child, so it must change together with the
        // two names.
        LoadScene(Json::array({{{"name", "Ads"},
                                {"components",
                                 {{{"type", "AdsManager"}, {"fields", {{"adsMediator", {{"ref", "Ads/Mediator"}}}}}}}},
                                {"children", {{{"name", "Mediator"}, {"components", {{{"type", mediatorType}}}}}}}}}));
        // This frame runs the manager's start. Before it the mediator is neither subscribed to nor
        // initialised.
        Frames(1);
        return AdsManager::Instance();
    }
    void SubscribeHooks() {
        AdsManager::Events::OnAdsStarted += [this](AdsType type, const std::string& param) {
            // The string arrives by reference, so the record keeps its own copy for checks made
            // after the event.
            started.push_back({type, param});
        };
        AdsManager::Events::OnAdsComplete += [this](AdsType type, bool success, const std::string& param) {
            completed.push_back({type, success, param});
        };
    }

    std::vector<Started> started;
    std::vector<Completed> completed;
    // Results from the manager's own callback, kept apart from completed, which the event fills,
    // so that each route is checked by itself.
    std::vector<bool> callbacks;
    LogCapture log;
};

TEST_F(AdsManagerTest, ShowAdsWithTheDummyMediatorCompletesEachType) {
    struct Case {
        AdsType type;
        const char* param;
        const char* logLine;
        // True for the banner only: it reaches the dummy inside ShowAds, and the dummy reports
        // straight away. The other two are still waiting when the call returns.
        bool completesBeforeReturn;
    };
    const Case cases[] = {
        {AdsType::Rewarded, "continue", "[AdsManager] Show Ads of type : Rewarded", false},
        {AdsType::Interstital, "stage", "[AdsManager] Show Ads of type : Interstital", false},
        {AdsType::Banner, "home", "[AdsManager] Show Ads of type : Banner", true},
    };
    AdsManager* manager = CreateManager();
    SubscribeHooks();
    // Assigned once for all three cases, so the callback has to survive a completion and fire
    // again for the next request.
    manager->OnAdsComplete = [this](bool success) { callbacks.push_back(success); };
    for (const Case& c : cases) {
        started.clear();
        completed.clear();
        callbacks.clear();
        log.Clear();
        // Returning the manager lets the requester set the callback on the same line as the
        // request.
        EXPECT_EQ(manager->ShowAds(c.type, c.param), manager);
        // Checked before any frame has run: the started event belongs to the request itself,
        // whatever the type.
        EXPECT_EQ(started, (std::vector<Started>{{c.type, c.param}})) << c.param;
        EXPECT_EQ(log.texts(), (std::vector<std::string>{c.logLine}));
        EXPECT_EQ(completed.size(), c.completesBeforeReturn ? 1u : 0u) << c.param;
        Frames(1);
        // One entry after the frame means that the banner, already complete, is not reported a
        // second time.
        EXPECT_EQ(completed, (std::vector<Completed>{{c.type, true, c.param}})) << c.param;
        EXPECT_EQ(callbacks, (std::vector<bool>{true})) << c.param;
        EXPECT_EQ(log.texts().size(), 1u);  // a completion writes no line
    }
}

TEST_F(AdsManagerTest, RequesterMaySetTheCallbackAfterARewardedRequest) {
    AdsManager* manager = CreateManager();
    // The callback is set after the request has been made. This works because a rewarded ad
    // completes a frame later; a banner would already have reported by then.
    manager->ShowAds(AdsType::Rewarded, "continue")->OnAdsComplete = [this](bool success) {
        callbacks.push_back(success);
    };
    Frames(1);
    EXPECT_EQ(callbacks, (std::vector<bool>{true}));
}

TEST_F(AdsManagerTest, CompletionCarriesTheLatestRequestsParam) {
    AdsManager* manager = CreateManager();
    SubscribeHooks();
    manager->ShowAds(AdsType::Rewarded, "first");
    // Made in the same frame as the first request, so both are pending together. The manager keeps
    // one param and the later request replaces it: both completions say "second", though each
    // keeps its own type and they arrive in the order of the requests.
    manager->ShowAds(AdsType::Interstital, "second");
    Frames(1);
    EXPECT_EQ(completed, (std::vector<Completed>{{AdsType::Rewarded, true, "second"},
                                                 {AdsType::Interstital, true, "second"}}));
}

TEST_F(AdsManagerTest, ShowsAndCompletesWithoutAnySubscriber) {
    AdsManager* manager = CreateManager("RecordingMediator");
    // The cast relies on the type name given to CreateManager one line earlier.
    auto* mediator = static_cast<RecordingMediator*>(manager->adsMediator.get());
    manager->ShowAds(AdsType::Banner, "home");
    manager->ShowAds(AdsType::Rewarded, "continue");
    manager->ShowAds(AdsType::Interstital, "stage");
    // Of three requests only the banner has got through before the frame. The other two follow in
    // it, in the order they were made.
    EXPECT_EQ(mediator->calls, (std::vector<std::string>{"Initialize", "ShowBanner"}));
    Frames(1);
    EXPECT_EQ(mediator->calls,
              (std::vector<std::string>{"Initialize", "ShowBanner", "ShowRewardedVideo", "ShowInterstitials"}));
    // Neither event nor callback has a listener here, so the report must pass through empty
    // handlers without throwing.
    EXPECT_NO_THROW(mediator->OnAdsComplete.Invoke(AdsType::Rewarded, false));
}

TEST_F(AdsManagerTest, StartSubscribesBesideOthersAndInitialisesOnce) {
    // The scene is loaded by hand because CreateManager would already have run the first frame,
    // and this test needs the state before it.
    LoadScene(Json::array({{{"name", "Ads"},
                            {"components",
                             {{{"type", "AdsManager"}, {"fields", {{"adsMediator", {{"ref", "Ads/Mediator"}}}}}}}},
                            {"children", {{{"name", "Mediator"}, {"components", {{{"type", "RecordingMediator"}}}}}}}}}));
    AdsManager* manager = AdsManager::Instance();
    auto* mediator = static_cast<RecordingMediator*>(manager->adsMediator.get());
    std::vector<bool> other;
    // Added before the manager's start, so it would be lost if the manager replaced the handlers
    // instead of adding its own.
    mediator->OnAdsComplete += [&](AdsType, bool success) { other.push_back(success); };
    EXPECT_TRUE(mediator->calls.empty());  // not before the manager's first frame
    // Several frames, to show that initialising belongs to the start and is not repeated on each
    // update.
    Frames(3);
    EXPECT_EQ(mediator->calls, (std::vector<std::string>{"Initialize"}));

    SubscribeHooks();
    manager->OnAdsComplete = [this](bool success) { callbacks.push_back(success); };
    // A report without any request still reaches every listener, with the failure passed on
    // unchanged.
    mediator->OnAdsComplete.Invoke(AdsType::Banner, false);
    EXPECT_EQ(other, (std::vector<bool>{false}));
    EXPECT_EQ(completed, (std::vector<Completed>{{AdsType::Banner, false, ""}}));
    EXPECT_EQ(callbacks, (std::vector<bool>{false}));
}

TEST_F(AdsManagerTest, BannerAndDebugOperationsLogAndForward) {
    struct Case {
        void (AdsManager::*operation)();
        const char* logLine;
        const char* forwarded;
    };
    const Case cases[] = {
        {&AdsManager::HideBanner, "[AdsManager] Hide banner.", "HideBanner"},
        {&AdsManager::DestoryBanner, "[AdsManager] Hide banner.", "DestroyBanner"},
        {&AdsManager::OpenDebugMode, "[AdsManager] Open debug mode.", "OpenDebugMode"},
    };
    AdsManager* manager = CreateManager("RecordingMediator");
    auto* mediator = static_cast<RecordingMediator*>(manager->adsMediator.get());
    for (const Case& c : cases) {
        log.Clear();
        // Also drops the "Initialize" left by the start, so each case sees only its own forwarded
        // call.
        mediator->calls.clear();
        (manager->*c.operation)();
        EXPECT_EQ(log.texts(), (std::vector<std::string>{c.logLine}));
        EXPECT_EQ(log.lines.at(0).type, engine::LogType::Log);
        EXPECT_EQ(mediator->calls, (std::vector<std::string>{c.forwarded}));
    }
    EXPECT_FALSE(manager->GetRewardedVideoAvailable());  // the adapter's answer
}

TEST_F(AdsManagerTest, DummyMediatorAlwaysHasARewardedVideo) {
    EXPECT_TRUE(CreateManager()->GetRewardedVideoAvailable());
}

TEST_F(AdsManagerTest, InstanceIsFoundOnDemandAndReplacedWhenDestroyed) {
    // A search that finds nothing must not be remembered, since the managers made next have to be
    // found.
    EXPECT_EQ(AdsManager::Instance(), nullptr);
    engine::GameObject* a = engine::World::Get().CreateGameObject("A");
    AdsManager* first = a->AddComponent<AdsManager>();
    AdsManager* second = engine::World::Get().CreateGameObject("B")->AddComponent<AdsManager>();
    // With two managers alive the first one is kept. The second takes over only once the first is
    // gone.
    EXPECT_EQ(AdsManager::Instance(), first);
    engine::World::Get().Destroy(a);
    // Gives the destruction a frame to take effect before the instance is asked for again.
    Frames(1);
    EXPECT_EQ(AdsManager::Instance(), second);
}

TEST_F(AdsManagerTest, ADestroyedManagerLosesItsPendingAdAndHearsNoMoreReports) {
    // Here the mediator is a root object of its own, not a child of the manager as in
    // CreateManager. Otherwise it would go down with the manager and could not report afterwards.
    LoadScene(Json::array({{{"name", "Mediator"}, {"components", {{{"type", "DummyMediator"}}}}},
                           {{"name", "Ads"},
                            {"components", {{{"type", "AdsManager"}, {"fields", {{"adsMediator", {{"ref", "Mediator"}}}}}}}}}}));
    Frames(1);
    AdsManager* manager = AdsManager::Instance();
    auto* mediator = static_cast<DummyMediator*>(manager->adsMediator.get());
    SubscribeHooks();
    manager->ShowAds(AdsType::Rewarded, "continue");
    // Destroyed in the same frame as the request, while the rewarded ad is still waiting for its
    // turn.
    engine::World::Get().Destroy(&manager->gameObject());
    Frames(1);
    EXPECT_TRUE(completed.empty());
    // The dummy reports a banner inside this call, so an empty list shows that the manager has
    // unsubscribed.
    mediator->ShowBanner();  // the adapter outlives the manager
    EXPECT_TRUE(completed.empty());
}

TEST_F(AdsManagerTest, WithoutAMediatorRequestsAreDroppedAfterOneErrorLine) {
    AdsManager* manager = engine::World::Get().CreateGameObject("Ads")->AddComponent<AdsManager>();
    // The single error comes from the manager's start. The requests below add none, which the last
    // check confirms.
    Frames(1);
    EXPECT_EQ(log.Errors(), 1);
    // The frame belongs inside the block, because the rewarded request would reach the absent
    // mediator only then.
    EXPECT_NO_THROW({
        manager->ShowAds(AdsType::Banner, "home");
        manager->ShowAds(AdsType::Rewarded, "continue");
        manager->HideBanner();
        Frames(1);
    });
    EXPECT_FALSE(manager->GetRewardedVideoAvailable());
    EXPECT_EQ(log.Errors(), 1);
}

}  // namespace
