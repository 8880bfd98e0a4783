#pragma once

#include "engine/core/Component.h"

namespace Framework::Managers::Analytics::Networks {

// Marks a scene for the Tenjin service. It is no AnalyticsNetwork: it takes
// no events and cannot be listed in the manager's adapters.
class TenjinNetwork : public engine::Component {
    PARCEL_TYPE(TenjinNetwork, ::engine::Component)
};

}  // namespace Framework::Managers::Analytics::Networks
