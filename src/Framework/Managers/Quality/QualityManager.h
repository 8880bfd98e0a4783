#pragma once

#include <stdexcept>
#include <vector>

#include "Framework/Managers/Quality/GameQuality.h"
#include "Framework/Managers/Quality/QualityDataBase.h"
#include "engine/core/Component.h"

namespace Framework::Managers::Quality {

// Picks the graphics preset that suits the device when the scene starts and
// applies it: the preset's own settings and, when it asks, a lower rendering
// resolution. Sizes are always computed from the screen found at start-up, so
// presets can be switched in any order without the picture shrinking step by
// step.
class QualityManager : public engine::Component {
    PARCEL_TYPE(QualityManager, ::engine::Component)
public:
    std::vector<engine::Ref<QualityDataBase>> qualityDatas;

    static void Describe(engine::reflect::Fields<QualityManager>& f);

    // From the processor frequency: below 1601 MHz Low, below 2000 MHz
    // Medium, else Best. Lowest is never chosen on its own.
    GameQuality GetProperQuality() const;
    // The only preset, or the first for GetProperQuality(), or else the
    // first. Throws std::runtime_error when there is no preset at all.
    QualityDataBase* GetProperQualityData() const;
    // The first preset of that level, or null.
    QualityDataBase* GetQualityData(GameQuality quality) const;
    void ChangeQuality(QualityDataBase* qualityData);
    // Nothing when no preset has that level.
    void ChangeQuality(GameQuality quality);
    // The level of the preset last applied (Best, the preset default, before any).
    GameQuality CurrentQuality() const;
    // Best, Medium, Low, Lowest, then Best again.
    GameQuality GetNextQuality() const;
    void LogSystemInfo() const;

protected:
    void OnStart() override;

private:
    int originWidth = 0;
    int originHeight = 0;
    engine::Ref<QualityDataBase> currentQualityData;
};

}  // namespace Framework::Managers::Quality
