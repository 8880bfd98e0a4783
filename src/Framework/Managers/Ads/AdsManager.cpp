/*
 * Passes ad requests to one mediator and carries its completion reports back to the game. OnStart
 * subscribes to the mediator and initializes it; OnDestroy undoes the subscription. ShowAds stores
 * the param, raises the started event, then forwards a banner directly and the other two kinds
 * through an end-of-frame routine. The mediator reports only a type and a success flag, so
 * AdsMediator_OnAdsComplete adds the stored param before telling the listeners.
 */
#include "Framework/Managers/Ads/AdsManager.h"

#include "Framework/Managers/Ads/AdsMediator.h"
#include "Utils/CoroutineUtils.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineScheduler.h"

namespace Framework::Managers::Ads {

using engine::Log;

std::string ToString(AdsManager::AdsType adsType) {
    switch (adsType) {
        case AdsManager::AdsType::Rewarded: return "Rewarded";
        case AdsManager::AdsType::Interstital: return "Interstital";
        case AdsManager::AdsType::Banner: return "Banner";
    }
    return std::to_string(static_cast<int>(adsType));
}

void AdsManager::Describe(engine::reflect::Fields<AdsManager>& f) { f("adsMediator", &AdsManager::adsMediator); }

AdsManager* AdsManager::Instance() {
    // A failed search is not remembered: the next call searches again, and callers must expect
    // null.
    if (!instance) instance = engine::FindObjectOfType<AdsManager>();
    return instance.get();
}

void AdsManager::OnStart() {
    AdsMediator* mediator = adsMediator.get();
    if (!mediator) {
        // Without an adapter every request is dropped; say so once rather than fail at each call.
        Log::Error("[AdsManager] No ads mediator is set; ads will not be shown.");
        return;
    }
    // Subscribing before Initialize means a report raised during initialization is already heard.
    mediator->OnAdsComplete += engine::Callback<void(AdsType, bool)>(this, &AdsManager::AdsMediator_OnAdsComplete);
    subscribed_ = true;
    mediator->Initialize();
}

void AdsManager::OnDestroy() {
    // The adapter may outlive the manager; a report after this must not reach a destroyed manager.
    if (subscribed_ && adsMediator)
        adsMediator->OnAdsComplete -= engine::Callback<void(AdsType, bool)>(this, &AdsManager::AdsMediator_OnAdsComplete);
    subscribed_ = false;
}

AdsManager* AdsManager::ShowAds(AdsType adsType, const std::string& param) {
    // One slot serves all requests. After ShowAds with "a" and then "b", a completion of either ad
    // carries "b". It is set before the started event, so handlers can already read it through
    // param().
    _param = param;
    if (!Events::OnAdsStarted.empty()) Events::OnAdsStarted.Invoke(adsType, param);
    Log::Info("[AdsManager] Show Ads of type : " + ToString(adsType));
    switch (adsType) {
        case AdsType::Banner:
            if (adsMediator) adsMediator->ShowBanner();
            break;
        case AdsType::Interstital:
            // A mediator may report before its show call returns. The wait gives the caller time
            // to set its callback first; a banner has no wait, so its callback must be in place
            // before ShowAds.
            engine::StartRoutine(*this, CoroutineUtils::Then(engine::Wait::EndOfFrame(),
                                              engine::Action(this, &AdsManager::ShowInterstitialsNow)));
            break;
        case AdsType::Rewarded:
            engine::StartRoutine(*this, CoroutineUtils::Then(engine::Wait::EndOfFrame(),
                                              engine::Action(this, &AdsManager::ShowRewardedVideoNow)));
            break;
    }
    return this;
}

void AdsManager::ShowInterstitialsNow() {
    // The mediator is tested here, not in ShowAds, because it may have gone by the end of the
    // frame.
    if (adsMediator) adsMediator->ShowInterstitials();
}

void AdsManager::ShowRewardedVideoNow() {
    if (adsMediator) adsMediator->ShowRewardedVideo();
}

bool AdsManager::GetRewardedVideoAvailable() { return adsMediator && adsMediator->GetRewardedVideoAvailable(); }

void AdsManager::HideBanner() {
    Log::Info("[AdsManager] Hide banner.");
    if (adsMediator) adsMediator->HideBanner();
}

void AdsManager::DestoryBanner() {
    Log::Info("[AdsManager] Hide banner.");
    if (adsMediator) adsMediator->DestroyBanner();
}

void AdsManager::OpenDebugMode() {
    Log::Info("[AdsManager] Open debug mode.");
    if (adsMediator) adsMediator->OpenDebugMode();
}

void AdsManager::AdsMediator_OnAdsComplete(AdsType adsType, bool success) {
    // Listeners of the static event run before the requester's own callback.
    if (!Events::OnAdsComplete.empty()) Events::OnAdsComplete.Invoke(adsType, success, _param);
    if (OnAdsComplete) OnAdsComplete(success);
}

PARCEL_REGISTER_TYPE(AdsManager)

}  // namespace Framework::Managers::Ads
