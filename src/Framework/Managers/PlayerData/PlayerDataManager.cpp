#include "Framework/Managers/PlayerData/PlayerDataManager.h"

#include <exception>
#include <vector>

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

namespace {
// Records are flat; anything nested deeper than this is not one of ours.
constexpr int kRecordDepthLimit = 64;
// How many unreadable texts are kept side by side; past that a new one is not
// copied, and so the run does not save over it either.
constexpr int kKeptTextLimit = 100;

std::string KeptKey(int n) {
    std::string key(PlayerDataManager::kStoreKey);
    key += ".unreadable";
    if (n > 0) key += "." + std::to_string(n);
    return key;
}
}  // namespace

std::string PlayerDataManager::KeepUnreadableText(const std::string& text) {
    // The first free key of "PlayerData.unreadable", "PlayerData.unreadable.1", ...;
    // a text kept already (the same bad record met at every start) is not copied again.
    for (int n = 0; n < kKeptTextLimit; ++n) {
        const std::string key = KeptKey(n);
        if (engine::PlayerPrefs::HasKey(key)) {
            if (engine::PlayerPrefs::GetString(key) == text) return key;
            continue;
        }
        return engine::PlayerPrefs::SetString(key, text) ? key : std::string();
    }
    return std::string();
}

void PlayerDataManager::LoadPlayerData() {
    using engine::Log;
    protectStoredText_ = false;
    if (!engine::PlayerPrefs::HasKey(kStoreKey)) {
        Log::Info("[PlayerDataManager] Player Data Load Failed , There is none saved playerdata.");
        return;
    }
    Log::Info("[PlayerDataManager] Loading Player Data");
    const std::string text = engine::PlayerPrefs::GetString(kStoreKey);
    std::unique_ptr<PlayerDataBase> loaded = CreateRecord();
    std::vector<engine::reflect::FieldProblem> problems;
    try {
        problems = engine::reflect::ReadRecord(*loaded, engine::reflect::ParseRecordText(text, kRecordDepthLimit));
    } catch (const std::exception& e) {
        // The next save would write over the only copy of the player's record:
        // keep the text under another key first. The line names the problem and
        // the size, never the text itself, which may be megabytes.
        const std::string keptKey = KeepUnreadableText(text);
        std::string line = std::string("[PlayerDataManager] Player Data Load Failed ,") + e.what() + "; the stored text (" +
                           std::to_string(text.size()) + " bytes) ";
        if (keptKey.empty()) {
            line += "could not be kept aside, so this run will not save over it.";
            protectStoredText_ = true;
        } else {
            line += "is kept under the key " + keptKey + ".";
        }
        Log::Error(line);
        return;
    }
    for (const auto& problem : problems)
        Log::Warning("[PlayerDataManager] Player Data field '" + problem.field + "' could not be read (" +
                     problem.reason + "); it keeps its default.");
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
    if (protectStoredText_) {
        Log::Error("[PlayerDataManager] Player Data Save Failed: the unreadable stored record could not be kept aside "
                   "and is not written over.");
        return;
    }
    // A write can succeed in a store that keeps nothing (the memory store used
    // when the file could not be opened): only a write that reached the file
    // is a save.
    const long lostBefore = engine::PlayerPrefs::lostWrites();
    const bool written = engine::PlayerPrefs::SetString(kStoreKey, engine::reflect::ToJson(*_playerData).dump());
    if (!written || engine::PlayerPrefs::lostWrites() != lostBefore) {
        // The store has logged why; claiming success here would hide a lost save.
        Log::Error(written ? "[PlayerDataManager] Player Data Save Failed: the store in use keeps nothing after this run."
                           : "[PlayerDataManager] Player Data Save Failed.");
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
