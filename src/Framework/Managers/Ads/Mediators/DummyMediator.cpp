/*
 * Answers each show request by raising OnAdsComplete before the call returns, so a completion
 * handler runs inside the request itself.
 */
#include "Framework/Managers/Ads/Mediators/DummyMediator.h"

namespace Framework::Managers::Ads::Mediators {

using AdsType = AdsManager::AdsType;

// A plain video is reported under the Rewarded type.
void DummyMediator::ShowVideo() { Report(AdsType::Rewarded); }
void DummyMediator::ShowRewardedVideo() { Report(AdsType::Rewarded); }
void DummyMediator::ShowInterstitials() { Report(AdsType::Interstital); }
void DummyMediator::ShowBanner() { Report(AdsType::Banner); }

PARCEL_REGISTER_TYPE(DummyMediator)

}  // namespace Framework::Managers::Ads::Mediators
