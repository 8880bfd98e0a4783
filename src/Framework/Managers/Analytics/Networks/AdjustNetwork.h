#pragma once

#include "Framework/Managers/Analytics/AnalyticsNetwork.h"

namespace Framework::Managers::Analytics::Networks {

// A place for the Adjust service in the adapter list; this build sends it nothing.
class AdjustNetwork : public AnalyticsNetwork {
    PARCEL_TYPE(AdjustNetwork, ::Framework::Managers::Analytics::AnalyticsNetwork)
public:
    void Initialize() override {}
    void GameEvent(GameEventType, int) override {}
    void LevelEvent(LevelEventType, int, int) override {}
    void AdsEvent(AdsEventType, Ads::AdsManager::AdsType, const std::string&) override {}
    void ResourcesEvent(ResourceEventType, int, const std::string&, const std::string&) override {}
    void CustomEvent(const std::vector<std::string>&) override {}
};

}  // namespace Framework::Managers::Analytics::Networks
