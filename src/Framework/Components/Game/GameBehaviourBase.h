#pragma once

#include <string>

#include "engine/core/Component.h"

namespace Framework::Managers::Ads {
class AdsManager;
}
namespace Framework::Managers::Analytics {
class AnalyticsManager;
}
namespace Framework::Managers::Effect {
class EffectManager;
}
namespace Framework::Managers::PlayerData {
class PlayerDataManager;
}
namespace Framework::Managers::Sound {
class SoundManager;
}

namespace Framework::Components::Game {

// The base of a game's components that use the framework's managers: short
// access to each manager, read anew on every call, and two shortcuts.
class GameBehaviourBase : public engine::Component {
    PARCEL_TYPE(GameBehaviourBase, ::engine::Component)
public:
    static void Describe(engine::reflect::Fields<GameBehaviourBase>&) {}

protected:
    Managers::Ads::AdsManager* adsManager() const;
    Managers::Sound::SoundManager* soundManager() const;
    Managers::Effect::EffectManager* effectManager() const;
    Managers::Analytics::AnalyticsManager* analyticsManager() const;
    Managers::PlayerData::PlayerDataManager* playerDataManager() const;

    // Plays a named sound at volume 1 and pitch 1, duplicates allowed.
    void PlaySound(const std::string& soundName) const;
    void SavePlayerData() const;
};

}  // namespace Framework::Components::Game
