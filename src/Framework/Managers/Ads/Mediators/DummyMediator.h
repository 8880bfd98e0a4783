#pragma once

#include "Framework/Managers/Ads/AdsMediator.h"

namespace Framework::Managers::Ads::Mediators {

// A stand-in network for builds without ads: it shows nothing and reports
// every ad as completed successfully, at once.
class DummyMediator : public AdsMediator {
    PARCEL_TYPE(DummyMediator, ::Framework::Managers::Ads::AdsMediator)
public:
    void Initialize() override {}
    void ShowVideo() override;
    void ShowRewardedVideo() override;
    bool GetRewardedVideoAvailable() override { return true; }
    void ShowInterstitials() override;
    void ShowBanner() override;
    void HideBanner() override {}
    void DestroyBanner() override {}
    void OpenDebugMode() override {}

private:
    void Report(AdsManager::AdsType adsType) { OnAdsComplete.Invoke(adsType, true); }
};

}  // namespace Framework::Managers::Ads::Mediators
