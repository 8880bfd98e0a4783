/*
 * Turns the framework's analytics events into calls on the engine's GameAnalytics client, which is
 * fetched again for each call, so the adapter keeps nothing between events. Game and level events
 * become progression events, told apart by the progression name: a fixed one for the game, the
 * padded level number for a level. An ad event is sent twice, as an ad event and as a design
 * event, while resource and custom events are sent once. An event type outside its enumeration
 * sends nothing.
 */
#include "Framework/Managers/Analytics/Networks/GameAnalyticsNetwork.h"

#include <cstdlib>

#include "engine/analytics/AnalyticsClient.h"

namespace Framework::Managers::Analytics::Networks {

using engine::GAAdAction;
using engine::GAAdType;
using engine::GAProgressionStatus;
using engine::GAResourceFlowType;
using AdsType = Ads::AdsManager::AdsType;

namespace {
engine::IGameAnalyticsClient& Client() { return engine::AnalyticsClients::GameAnalytics(); }

// The default covers Interstital and also any number outside the enumeration.
GAAdType AdTypeOf(AdsType adsType) {
    switch (adsType) {
        case AdsType::Rewarded: return GAAdType::RewardedVideo;
        case AdsType::Banner: return GAAdType::Banner;
        default: return GAAdType::Interstitial;
    }
}
}  // namespace

// Pads the digits to at least five and puts the sign in front afterwards: 7 gives 00007, -12 gives
// -00012, and 123456 stays as it is. Levels 0 to 99999 therefore sort as text in numeric order.
std::string GameAnalyticsNetwork::LevelText(int level) {
    // Widened before taking the absolute value, because the lowest int has no positive counterpart
    // in int.
    std::string digits = std::to_string(std::llabs(static_cast<long long>(level)));
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    return level < 0 ? "-" + digits : digits;
}

void GameAnalyticsNetwork::Initialize() { Client().Initialize(); }

void GameAnalyticsNetwork::GameEvent(GameEventType gameEventType, int score) {
    switch (gameEventType) {
        case GameEventType::Start:
            // Passing no score keeps a start distinct from a result of 0; the score argument is
            // ignored here.
            Client().AddProgressionEvent(GAProgressionStatus::Start, kGameProgression, std::nullopt);
            break;
        case GameEventType::Complete:
            Client().AddProgressionEvent(GAProgressionStatus::Complete, kGameProgression, score);
            break;
    }
}

// Only Complete passes the score on; for Start and Fail the caller's value is dropped.
void GameAnalyticsNetwork::LevelEvent(LevelEventType levelEventType, int level, int score) {
    switch (levelEventType) {
        case LevelEventType::Start:
            Client().AddProgressionEvent(GAProgressionStatus::Start, LevelText(level), std::nullopt);
            break;
        case LevelEventType::Fail:
            Client().AddProgressionEvent(GAProgressionStatus::Fail, LevelText(level), std::nullopt);
            break;
        case LevelEventType::Complete:
            Client().AddProgressionEvent(GAProgressionStatus::Complete, LevelText(level), score);
            break;
    }
}

void GameAnalyticsNetwork::AdsEvent(AdsEventType adsEventType, AdsType adsType, const std::string& circumstance) {
    GAAdAction action;
    const char* prefix;
    switch (adsEventType) {
        case AdsEventType::Start: action = GAAdAction::Show; prefix = "AdsStarted:"; break;
        case AdsEventType::Fail: action = GAAdAction::FailedShow; prefix = "AdsFailed:"; break;
        case AdsEventType::Complete: action = GAAdAction::RewardReceived; prefix = "AdsFinished:"; break;
        // Leaves before action and prefix are read, since neither has a value on this path.
        default: return;
    }
    Client().AddAdEvent(action, AdTypeOf(adsType), kAdSdkName, circumstance);
    // For a started rewarded ad with circumstance shop the name is AdsStarted:Rewarded:shop.
    Client().AddDesignEvent(prefix + Ads::ToString(adsType) + ":" + circumstance);
}

void GameAnalyticsNetwork::ResourcesEvent(ResourceEventType resourceEventType, int amount, const std::string& itemType,
                                          const std::string& itemId) {
    GAResourceFlowType flow;
    switch (resourceEventType) {
        case ResourceEventType::Source: flow = GAResourceFlowType::Source; break;
        case ResourceEventType::Sink: flow = GAResourceFlowType::Sink; break;
        default: return;
    }
    // The direction is carried by flow alone, and amount keeps whatever sign it came with. A float
    // holds whole numbers exactly up to 16777216; larger amounts may be rounded.
    Client().AddResourceEvent(flow, kCurrency, static_cast<float>(amount), itemType, itemId);
}

// Joins the parts with colons, so shop and open become shop:open. An empty part still gets its
// separator, and an empty list sends an empty name.
void GameAnalyticsNetwork::CustomEvent(const std::vector<std::string>& args) {
    std::string name;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) name += ':';
        name += args[i];
    }
    Client().AddDesignEvent(name);
}

PARCEL_REGISTER_TYPE(GameAnalyticsNetwork)

}  // namespace Framework::Managers::Analytics::Networks
