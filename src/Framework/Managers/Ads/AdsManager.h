#pragma once

#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"

namespace Framework::Managers::Ads {

class AdsMediator;

// The game's one entry point for advertisements. It shows nothing itself:
// every request goes to the adapter authored in adsMediator, and the
// adapter's completion report comes back as an event hook, the per-request
// callback and nothing else. Ads neither pause the game nor silence it.
class AdsManager : public engine::Component {
    PARCEL_TYPE(AdsManager, ::engine::Component)
public:
    enum class AdsType { Rewarded = 0, Interstital = 1, Banner = 2 };

    struct Events {
        // The ad type and the request's param, before the adapter is asked.
        static inline engine::Event<AdsType, const std::string&> OnAdsStarted;
        // The ad type, success and the latest request's param.
        static inline engine::Event<AdsType, bool, const std::string&> OnAdsComplete;
    };

    engine::Ref<AdsMediator> adsMediator;
    // Set by a requester; invoked with success at every completion, and kept.
    engine::Callback<void(bool)> OnAdsComplete;

    static void Describe(engine::reflect::Fields<AdsManager>& f);

    // The cached manager, or else the first live one in the loaded scenes.
    static AdsManager* Instance();

    // Requests an ad. A banner reaches the adapter at once; rewarded and
    // interstitial ads at the end of the current frame, so a requester may
    // set OnAdsComplete on the returned manager afterwards.
    AdsManager* ShowAds(AdsType adsType, const std::string& param);
    bool GetRewardedVideoAvailable();
    void HideBanner();
    void DestoryBanner();
    void OpenDebugMode();

    const std::string& param() const { return _param; }

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void AdsMediator_OnAdsComplete(AdsType adsType, bool success);
    void ShowInterstitialsNow();
    void ShowRewardedVideoNow();

    static inline engine::Ref<AdsManager> instance;
    std::string _param;
    bool subscribed_ = false;
};

// The name of an ad type (Rewarded, Interstital, Banner); the number of a
// value outside the enumeration.
std::string ToString(AdsManager::AdsType adsType);

}  // namespace Framework::Managers::Ads
