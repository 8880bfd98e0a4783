#pragma once

#include "Framework/Managers/PlayerData/PlayerDataBase.h"

namespace Data {

// The game's player record.
class PlayerData : public Framework::Managers::PlayerData::PlayerDataBase {
    PARCEL_TYPE(PlayerData, ::Framework::Managers::PlayerData::PlayerDataBase)
public:
    // Number of the level being played, from 1.
    int level = 1;
    // Far above any level list; a stored level outside it is refused.
    static constexpr int kMaxLevel = 100000;
    static void Describe(engine::reflect::Fields<PlayerData>& f) { f("level", &PlayerData::level, {1, kMaxLevel}); }
};

}  // namespace Data
