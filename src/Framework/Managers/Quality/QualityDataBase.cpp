/*
 * Turns quality levels into names and describes the preset's fields for reflection.
 */
#include "Framework/Managers/Quality/QualityDataBase.h"

namespace Framework::Managers::Quality {

const char* GameQualityName(GameQuality quality) {
    const auto& names = engine::reflect::EnumNames<GameQuality>::kNames;
    // The unsigned cast makes a negative value huge, so one comparison rejects both ends: 3 gives
    // "Best", 4 and -1 give "".
    const auto index = static_cast<std::size_t>(quality);
    return index < std::size(names) ? names[index] : "";
}

void QualityDataBase::Describe(engine::reflect::Fields<QualityDataBase>& f) {
    f("quality", &QualityDataBase::quality)("forceResolution", &QualityDataBase::forceResolution)(
        "resolution", &QualityDataBase::resolution)("frameRate", &QualityDataBase::frameRate);
}

PARCEL_REGISTER_TYPE(QualityDataBase)

}  // namespace Framework::Managers::Quality
