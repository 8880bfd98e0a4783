#pragma once

#include <string>

#include "engine/assets/DataAsset.h"

namespace Framework::Managers::Social {

// The identifiers of one achievement in each store.
class AchievementData : public engine::DataAsset {
    PARCEL_TYPE(AchievementData, ::engine::DataAsset)
public:
    std::string name;
    std::string appstoreID;
    std::string playstoreID;

    static void Describe(engine::reflect::Fields<AchievementData>& f);

    // The identifier the social service is given.
    const std::string& ID() const { return playstoreID; }
};

}  // namespace Framework::Managers::Social
