#pragma once

#include "Framework/Managers/Ads/AdsManager.h"
#include "engine/core/Callback.h"
#include "engine/core/Component.h"

namespace Framework::Managers::Ads {

// An adapter to one ads network. After ShowRewardedVideo, ShowInterstitials
// or ShowBanner it reports the outcome through OnAdsComplete (possibly before
// the call returns). Initialize is called once, before the manager's first
// frame. ShowVideo belongs to the contract but the manager never calls it.
class AdsMediator : public engine::Component {
    PARCEL_TYPE(AdsMediator, ::engine::Component)
public:
    engine::Event<AdsManager::AdsType, bool> OnAdsComplete;

    virtual void Initialize() = 0;
    virtual void ShowVideo() = 0;
    virtual void ShowRewardedVideo() = 0;
    virtual bool GetRewardedVideoAvailable() = 0;
    virtual void ShowInterstitials() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
    virtual void OpenDebugMode() = 0;
};

}  // namespace Framework::Managers::Ads
