#pragma once

#include "Framework/Managers/Quality/GameQuality.h"
#include "engine/assets/DataAsset.h"

namespace Framework::Managers::Quality {

// A graphics quality preset, authored as a data asset: the level it stands
// for and how the screen is set when it is applied. A game derives its own
// preset type to apply further settings in SetQuality().
class QualityDataBase : public engine::DataAsset {
    PARCEL_TYPE(QualityDataBase, ::engine::DataAsset)
public:
    GameQuality quality = GameQuality::Best;
    bool forceResolution = false;  // lower the rendering resolution to `resolution` lines
    int resolution = 1920;         // target screen height in pixels when forcing
    int frameRate = 60;            // preferred refresh rate when not forcing

    static void Describe(engine::reflect::Fields<QualityDataBase>& f);

    // The preset's own settings; none in the base.
    virtual void SetQuality() {}
};

}  // namespace Framework::Managers::Quality
