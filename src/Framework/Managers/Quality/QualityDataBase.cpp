/*
 * Supplies the printable names of the quality levels and describes the preset's fields for
 * reflection.
 */
#include "Framework/Managers/Quality/QualityDataBase.h"

namespace Framework::Managers::Quality {

const char* GameQualityName(GameQuality quality) {
    switch (quality) {
        case GameQuality::Lowest: return "Lowest";
        case GameQuality::Low: return "Low";
        case GameQuality::Medium: return "Medium";
        case GameQuality::Best: return "Best";
    }
    // Reached only by a number cast to the enumeration, such as 7; a new enumerator needs its own
    // case or it ends here too.
    return "";
}

void QualityDataBase::Describe(engine::reflect::Fields<QualityDataBase>& f) {
    f("quality", &QualityDataBase::quality)("forceResolution", &QualityDataBase::forceResolution)(
        "resolution", &QualityDataBase::resolution)("frameRate", &QualityDataBase::frameRate);
}

PARCEL_REGISTER_TYPE(QualityDataBase)

}  // namespace Framework::Managers::Quality
