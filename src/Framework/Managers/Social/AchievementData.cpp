/*
 * Lists an achievement's name and its two store identifiers for the engine's reflection, and
 * registers the type with it.
 */
#include "Framework/Managers/Social/AchievementData.h"

namespace Framework::Managers::Social {

void AchievementData::Describe(engine::reflect::Fields<AchievementData>& f) {
    f("name", &AchievementData::name)("appstoreID", &AchievementData::appstoreID)("playstoreID", &AchievementData::playstoreID);
}

PARCEL_REGISTER_TYPE(AchievementData)

}  // namespace Framework::Managers::Social
