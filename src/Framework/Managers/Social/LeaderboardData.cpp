/*
 * Lists a leaderboard's name and its two store identifiers for the engine's reflection, and
 * registers the type with it.
 */
#include "Framework/Managers/Social/LeaderboardData.h"

namespace Framework::Managers::Social {

void LeaderboardData::Describe(engine::reflect::Fields<LeaderboardData>& f) {
    f("name", &LeaderboardData::name)("appstoreID", &LeaderboardData::appstoreID)("playstoreID", &LeaderboardData::playstoreID);
}

PARCEL_REGISTER_TYPE(LeaderboardData)

}  // namespace Framework::Managers::Social
