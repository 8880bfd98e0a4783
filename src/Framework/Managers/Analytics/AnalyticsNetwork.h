#pragma once

#include <string>
#include <vector>

#include "Framework/Managers/Ads/AdsManager.h"
#include "Framework/Managers/Analytics/AnalyticsEventType.h"
#include "engine/core/Component.h"

namespace Framework::Managers::Analytics {

// An adapter that turns the framework's analytics events into the calls of
// one outside service (or ignores them). Adapters hold no state; the manager
// initialises the ones it lists, once, when it is created.
class AnalyticsNetwork : public engine::Component {
    PARCEL_TYPE(AnalyticsNetwork, ::engine::Component)
public:
    virtual void Initialize() = 0;
    virtual void GameEvent(GameEventType gameEventType, int score) = 0;
    virtual void LevelEvent(LevelEventType levelEventType, int level, int score) = 0;
    virtual void AdsEvent(AdsEventType adsEventType, Ads::AdsManager::AdsType adsType,
                          const std::string& circumstance) = 0;
    virtual void ResourcesEvent(ResourceEventType resourceEventType, int amount, const std::string& itemType,
                                const std::string& itemId) = 0;
    virtual void CustomEvent(const std::vector<std::string>& args) = 0;
};

}  // namespace Framework::Managers::Analytics
