/*
 * Gives derived components their managers through each manager's global instance. An instance may
 * be null when the scene has no such manager, so the two shortcuts check for it and log an error
 * instead of failing. The getters pass the pointer on unchecked.
 */
#include "Framework/Components/Game/GameBehaviourBase.h"

#include "Framework/Managers/Ads/AdsManager.h"
#include "Framework/Managers/Analytics/AnalyticsManager.h"
#include "Framework/Managers/Effect/EffectManager.h"
#include "Framework/Managers/PlayerData/PlayerDataManager.h"
#include "Framework/Managers/Sound/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Framework::Components::Game {

Managers::Ads::AdsManager* GameBehaviourBase::adsManager() const { return Managers::Ads::AdsManager::Instance(); }

Managers::Sound::SoundManager* GameBehaviourBase::soundManager() const {
    return Managers::Sound::SoundManager::Instance();
}

Managers::Effect::EffectManager* GameBehaviourBase::effectManager() const {
    return Managers::Effect::EffectManager::Instance();
}

// Callers must test the result, as the commands do before they report a level event.
Managers::Analytics::AnalyticsManager* GameBehaviourBase::analyticsManager() const {
    return Managers::Analytics::AnalyticsManager::Instance();
}

Managers::PlayerData::PlayerDataManager* GameBehaviourBase::playerDataManager() const {
    return Managers::PlayerData::PlayerDataManager::Instance();
}

// A missing manager costs only the sound: the caller carries on, and the error names the concrete
// type, the sound and the object, so the place in the scene can be found.
void GameBehaviourBase::PlaySound(const std::string& soundName) const {
    if (Managers::Sound::SoundManager* sound = soundManager())
        sound->PlaySound(soundName, 1.0f, 1.0f, false);
    else
        engine::Log::Error("[" + GetType().name() + "] No SoundManager in the scene; '" + soundName +
                           "' not played (on '" + gameObject().name() + "').");
}

// Without a store the call returns normally after logging, so a caller gets no sign that nothing
// was written.
void GameBehaviourBase::SavePlayerData() const {
    if (Managers::PlayerData::PlayerDataManager* store = playerDataManager())
        store->SavePlayerData();
    else
        engine::Log::Error("[" + GetType().name() + "] No PlayerDataManager in the scene; nothing saved.");
}

PARCEL_REGISTER_TYPE(GameBehaviourBase)

}  // namespace Framework::Components::Game
