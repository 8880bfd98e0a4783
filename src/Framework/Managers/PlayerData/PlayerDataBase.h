#pragma once

#include <string>

#include "Framework/GameText/GameLanguage.h"
#include "engine/reflect/Type.h"

namespace Framework::Managers::PlayerData {

// The framework's part of the player record: settings and play dates. A game
// derives its own record from it and adds its progress fields.
class PlayerDataBase : public engine::reflect::Reflected {
    PARCEL_TYPE(PlayerDataBase, ::engine::reflect::Reflected)
public:
    std::string version;
    bool sound = true;
    bool haptic = true;
    GameText::GameLanguage language = GameText::GameLanguage::English;
    bool hasLanguageChanged = false;
    std::string firstPlayedDate;
    std::string lastPlayedDate;

    static void Describe(engine::reflect::Fields<PlayerDataBase>& f);
};

// An example record: the base plus a coin count.
class PlayerDataExample : public PlayerDataBase {
    PARCEL_TYPE(PlayerDataExample, ::Framework::Managers::PlayerData::PlayerDataBase)
public:
    int coin = 0;
    static void Describe(engine::reflect::Fields<PlayerDataExample>& f) { f("coin", &PlayerDataExample::coin); }
};

}  // namespace Framework::Managers::PlayerData
