#include "Framework/Managers/PlayerData/PlayerDataManager.h"

#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"

namespace Framework::Managers::PlayerData {

std::unique_ptr<PlayerDataBase> PlayerDataManager::CreateRecord() const {
    const engine::reflect::TypeInfo& type = playerDataType ? *playerDataType.type : PlayerDataBase::StaticType();
    return std::unique_ptr<PlayerDataBase>(static_cast<PlayerDataBase*>(type.Create().release()));
}

void PlayerDataManager::OnCreate() {
    instance_ = this;
    _playerData = CreateRecord();
    LoadPlayerData();
}

void PlayerDataManager::LoadPlayerData() {
    using engine::Log;
    if (!engine::PlayerPrefs::HasKey(kStoreKey)) {
        Log::Info("[PlayerDataManager] Player Data Load Failed , There is none saved playerdata.");
        return;
    }
    Log::Info("[PlayerDataManager] Loading Player Data");
    std::unique_ptr<PlayerDataBase> loaded;
    try {
        const auto json = engine::reflect::Json::parse(engine::PlayerPrefs::GetString(kStoreKey));
        if (!json.is_object()) throw std::runtime_error("the stored text holds no record: " + json.dump());
        loaded = CreateRecord();
        engine::reflect::FromJson(*loaded, json);
    } catch (const std::exception& e) {
        Log::Error(std::string("[PlayerDataManager] Player Data Load Failed ,") + e.what());
        return;
    }
    _playerData = std::move(loaded);
    Log::Info("[PlayerDataManager] Player Data Loaded.");
    const std::string& appVersion = engine::Application::version();
    if (_playerData->version != appVersion) {
        Log::Info("[PlayerDataManager] Player Data Version Mismatch.");
        if (!Events::OnVersionMismatch.empty()) Events::OnVersionMismatch.Invoke(_playerData->version, appVersion);
    }
}

void PlayerDataManager::SavePlayerData() {
    using engine::Log;
    if (!_playerData) return;
    _playerData->version = engine::Application::version();
    Log::Info("[PlayerDataManager] Saving Player Data.");
    if (!engine::PlayerPrefs::SetString(kStoreKey, engine::reflect::ToJson(*_playerData).dump())) {
        // The store has logged why; claiming success here would hide a lost save.
        Log::Error("[PlayerDataManager] Player Data Save Failed.");
        return;
    }
    Log::Info("[PlayerDataManager] Player Data Saved.");
}

void PlayerDataManager::ResetPlayerData() {
    engine::Log::Info("[PlayerDataManager] Reset playerdata.");
    _playerData = CreateRecord();
    SavePlayerData();
}

PARCEL_REGISTER_TYPE(PlayerDataManager)

}  // namespace Framework::Managers::PlayerData
