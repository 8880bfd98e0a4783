/*
 * Names the base record's fields for the reflection layer, through which PlayerDataManager reads
 * and writes the stored text, and registers both record types.
 */
#include "Framework/Managers/PlayerData/PlayerDataBase.h"

namespace Framework::Managers::PlayerData {

void PlayerDataBase::Describe(engine::reflect::Fields<PlayerDataBase>& f) {
    // Language alone is given a lowest and highest value, the highest being the language count
    // less one.
    f("version", &PlayerDataBase::version)("sound", &PlayerDataBase::sound)("haptic", &PlayerDataBase::haptic)(
        "language", &PlayerDataBase::language,
        {GameText::GameLanguage::English, static_cast<GameText::GameLanguage>(GameText::kGameLanguageCount - 1)})("hasLanguageChanged", &PlayerDataBase::hasLanguageChanged)(
        "firstPlayedDate", &PlayerDataBase::firstPlayedDate)("lastPlayedDate", &PlayerDataBase::lastPlayedDate);
}

PARCEL_REGISTER_TYPE(PlayerDataBase)
PARCEL_REGISTER_TYPE(PlayerDataExample)

}  // namespace Framework::Managers::PlayerData
