#pragma once

#include "Framework/Managers/Quality/QualityDataBase.h"
#include "engine/render/QualitySettings.h"

// The game's graphics preset: the framework's screen settings and how
// shadows are drawn. On a software rasteriser the shadow filter is the
// largest part of the picture's cost, so the slower presets soften less.
class GameQualityData : public Framework::Managers::Quality::QualityDataBase {
    PARCEL_TYPE(GameQualityData, ::Framework::Managers::Quality::QualityDataBase)
public:
    engine::ShadowQuality shadows = engine::ShadowQuality::All;

    static void Describe(engine::reflect::Fields<GameQualityData>& f) { f("shadows", &GameQualityData::shadows); }

    void SetQuality() override { engine::QualitySettings::set_shadows(shadows); }
};
