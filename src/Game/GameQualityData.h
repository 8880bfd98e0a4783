#pragma once

#include "Framework/Managers/Quality/QualityDataBase.h"
#include "engine/render/QualitySettings.h"

// The game's graphics preset: the framework's screen settings and how
// shadows are drawn. On a software rasteriser the shadow filter is the
// largest part of the picture's cost, so the slower presets soften less;
// drawing the shadow map is the next largest, so they draw a smaller one.
class GameQualityData : public Framework::Managers::Quality::QualityDataBase {
    PARCEL_TYPE(GameQualityData, ::Framework::Managers::Quality::QualityDataBase)
public:
    engine::ShadowQuality shadows = engine::ShadowQuality::All;
    int shadowMapSize = engine::QualitySettings::kDefaultShadowMapSize;  // texels along each side

    static void Describe(engine::reflect::Fields<GameQualityData>& f) {
        f("shadows", &GameQualityData::shadows)("shadowMapSize", &GameQualityData::shadowMapSize);
    }

    void SetQuality() override {
        engine::QualitySettings::set_shadows(shadows);
        engine::QualitySettings::set_shadowMapSize(shadowMapSize);
    }
};
