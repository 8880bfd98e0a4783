#pragma once

#include <string>
#include <vector>

#include "Framework/Managers/Analytics/AnalyticsNetwork.h"
#include "engine/core/Component.h"

namespace Framework::Managers::Analytics {

// The one place where the game reports analytics events. It knows no
// service: every event goes, synchronously and in list order, to each
// adapter of analyticsNetworks. Nothing is queued, filtered or reported
// back, and an adapter that throws stops that event there.
class AnalyticsManager : public engine::Component {
    PARCEL_TYPE(AnalyticsManager, ::engine::Component)
public:
    std::vector<engine::Ref<AnalyticsNetwork>> analyticsNetworks;

    static void Describe(engine::reflect::Fields<AnalyticsManager>& f);

    // The manager created last.
    static AnalyticsManager* Instance() { return instance_.get(); }

    void GameEvent(GameEventType gameEventType, int score);
    void LevelEvent(LevelEventType levelEventType, int level, int score);
    void AdsEvent(AdsEventType adsEventType, Ads::AdsManager::AdsType adsType, const std::string& circumstance);
    void ResourcesEvent(ResourceEventType resourceEventType, int amount, const std::string& itemType,
                        const std::string& itemId);
    void CustomEvent(const std::string& message);

protected:
    void OnCreate() override;

private:
    // Calls send on every live adapter of the list as it is at this moment.
    template <class Send>
    void ForEachNetwork(const Send& send);

    static inline engine::Ref<AnalyticsManager> instance_;
};

}  // namespace Framework::Managers::Analytics
