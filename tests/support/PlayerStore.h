#pragma once
// The main scene's player data store, configured for the game's record and
// made the way a scene makes it (fields set before its creation step).

#include "Data/PlayerData.h"
#include "Framework/Managers/PlayerData/PlayerDataManager.h"
#include "engine/core/World.h"

inline Framework::Managers::PlayerData::PlayerDataManager* CreatePlayerStore() {
    using Framework::Managers::PlayerData::PlayerDataBase;
    using Framework::Managers::PlayerData::PlayerDataManager;
    engine::GameObject* go = engine::World::Get().CreateGameObject("PlayerDataManager");
    go->SetActive(false);
    auto* store = go->AddComponent<PlayerDataManager>();
    store->playerDataType = engine::reflect::TypeRef<PlayerDataBase>(Data::PlayerData::StaticType());
    go->SetActive(true);
    return store;
}
