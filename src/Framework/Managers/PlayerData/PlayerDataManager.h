#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "Framework/Managers/PlayerData/PlayerDataBase.h"
#include "engine/core/Callback.h"
#include "engine/core/Component.h"

namespace Framework::Managers::PlayerData {

// Keeps the one persistent player record: creates it, loads it from the
// key-value store on creation, saves it on request and resets it.
class PlayerDataManager : public engine::Component {
    PARCEL_TYPE(PlayerDataManager, ::engine::Component)
public:
    // The key under which the record is stored.
    static constexpr const char* kStoreKey = "PlayerData";

    struct Events {
        // Stored version, then the application's version.
        static inline engine::Event<const std::string&, const std::string&> OnVersionMismatch;
    };

    // The record class to create and load (authored by name).
    engine::reflect::TypeRef<PlayerDataBase> playerDataType{PlayerDataBase::StaticType()};

    static void Describe(engine::reflect::Fields<PlayerDataManager>& f) {
        f("playerDataType", &PlayerDataManager::playerDataType);
    }

    static PlayerDataManager* Instance() { return instance_.get(); }

    PlayerDataBase* playerData() const { return _playerData.get(); }
    // The record as the caller's class; null without a record; std::bad_cast
    // when the record is of another class.
    template <class T>
    T* GetPlayerData() const {
        if (!_playerData) return nullptr;
        return &dynamic_cast<T&>(*_playerData);
    }

    void LoadPlayerData();
    void SavePlayerData();
    void ResetPlayerData();

protected:
    void OnCreate() override;

private:
    std::unique_ptr<PlayerDataBase> CreateRecord() const;
    // Copies an unreadable stored text to a key of its own; returns that key,
    // or "" when it could not be stored.
    static std::string KeepUnreadableText(const std::string& text);

    static inline engine::Ref<PlayerDataManager> instance_;
    std::unique_ptr<PlayerDataBase> _playerData;
    // Set when an unreadable stored text could not be copied aside: saving
    // would then destroy the only copy.
    bool protectStoredText_ = false;
};

}  // namespace Framework::Managers::PlayerData
