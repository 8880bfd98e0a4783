#pragma once

namespace Framework::Managers::Ads::Mediators {

// Reserved for an adapter to a mediation network that this build does not
// ship. It is no AdsMediator and cannot serve the manager.
class MaxMediator {
public:
    MaxMediator();
};

}  // namespace Framework::Managers::Ads::Mediators
