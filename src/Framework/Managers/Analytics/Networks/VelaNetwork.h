#pragma once

#include "Framework/Managers/Analytics/AnalyticsNetwork.h"

namespace Framework::Managers::Analytics::Networks {

// Reports level events to the publisher's SDK through the installed client
// (engine::AnalyticsClients::Vela()); the SDK takes no other kind of event.
class VelaNetwork : public AnalyticsNetwork {
    PARCEL_TYPE(VelaNetwork, ::Framework::Managers::Analytics::AnalyticsNetwork)
public:
    void Initialize() override;
    void GameEvent(GameEventType, int) override {}
    void LevelEvent(LevelEventType levelEventType, int level, int score) override;
    void AdsEvent(AdsEventType, Ads::AdsManager::AdsType, const std::string&) override {}
    void ResourcesEvent(ResourceEventType, int, const std::string&, const std::string&) override {}
    void CustomEvent(const std::vector<std::string>&) override {}
};

}  // namespace Framework::Managers::Analytics::Networks
