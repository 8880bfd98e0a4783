/*
 * Fans each analytics call out to the listed network adapters. An event method wraps its arguments
 * in a lambda, and ForEachNetwork runs it on one live adapter after another before returning.
 * OnCreate uses the same loop for Initialize, so an adapter listed later receives events without
 * having been initialized here.
 */
#include "Framework/Managers/Analytics/AnalyticsManager.h"

namespace Framework::Managers::Analytics {

void AnalyticsManager::Describe(engine::reflect::Fields<AnalyticsManager>& f) {
    f("analyticsNetworks", &AnalyticsManager::analyticsNetworks);
}

// The template is private and used only in this source, so its definition need not be in the
// header. The lambdas can capture by reference because send is not kept after the loop.
template <class Send>
void AnalyticsManager::ForEachNetwork(const Send& send) {
    // By index: the list is read as it stands, so adapters added later get later events.
    for (std::size_t i = 0; i < analyticsNetworks.size(); ++i) {
        // An empty or destroyed entry has nobody to tell.
        if (AnalyticsNetwork* network = analyticsNetworks[i].get()) send(*network);
    }
}

void AnalyticsManager::OnCreate() {
    // Set before the loop, so an adapter can already reach Instance() from its Initialize.
    instance_ = this;
    ForEachNetwork([](AnalyticsNetwork& network) { network.Initialize(); });
}

void AnalyticsManager::GameEvent(GameEventType gameEventType, int score) {
    ForEachNetwork([&](AnalyticsNetwork& network) { network.GameEvent(gameEventType, score); });
}

void AnalyticsManager::LevelEvent(LevelEventType levelEventType, int level, int score) {
    ForEachNetwork([&](AnalyticsNetwork& network) { network.LevelEvent(levelEventType, level, score); });
}

void AnalyticsManager::AdsEvent(AdsEventType adsEventType, Ads::AdsManager::AdsType adsType,
                                const std::string& circumstance) {
    ForEachNetwork([&](AnalyticsNetwork& network) { network.AdsEvent(adsEventType, adsType, circumstance); });
}

void AnalyticsManager::ResourcesEvent(ResourceEventType resourceEventType, int amount, const std::string& itemType,
                                      const std::string& itemId) {
    ForEachNetwork(
        [&](AnalyticsNetwork& network) { network.ResourcesEvent(resourceEventType, amount, itemType, itemId); });
}

void AnalyticsManager::CustomEvent(const std::string& message) {
    // Adapters take a list of name parts; the message travels as a single part and is not split,
    // even if it contains a separator.
    ForEachNetwork([&](AnalyticsNetwork& network) { network.CustomEvent(std::vector<std::string>{message}); });
}

PARCEL_REGISTER_TYPE(AnalyticsManager)

}  // namespace Framework::Managers::Analytics
