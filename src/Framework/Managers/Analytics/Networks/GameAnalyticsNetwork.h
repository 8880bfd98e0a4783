#pragma once

#include "Framework/Managers/Analytics/AnalyticsNetwork.h"

namespace Framework::Managers::Analytics::Networks {

// Reports to the GameAnalytics service through the installed client
// (engine::AnalyticsClients::GameAnalytics()). Levels are progressions named
// by the level number padded to five digits; an ads event is an ad event
// followed by a design event; resources are counted in "Coin".
class GameAnalyticsNetwork : public AnalyticsNetwork {
    PARCEL_TYPE(GameAnalyticsNetwork, ::Framework::Managers::Analytics::AnalyticsNetwork)
public:
    static constexpr const char* kGameProgression = "Game";
    static constexpr const char* kAdSdkName = "ADSDK";
    static constexpr const char* kCurrency = "Coin";

    void Initialize() override;
    void GameEvent(GameEventType gameEventType, int score) override;
    void LevelEvent(LevelEventType levelEventType, int level, int score) override;
    void AdsEvent(AdsEventType adsEventType, Ads::AdsManager::AdsType adsType,
                  const std::string& circumstance) override;
    void ResourcesEvent(ResourceEventType resourceEventType, int amount, const std::string& itemType,
                        const std::string& itemId) override;
    void CustomEvent(const std::vector<std::string>& args) override;

    // The level as a progression name: at least five digits, zero-padded
    // (7 gives "00007", 123456 gives "123456", -7 gives "-00007").
    static std::string LevelText(int level);
};

}  // namespace Framework::Managers::Analytics::Networks
