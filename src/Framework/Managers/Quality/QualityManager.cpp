/*
 * Chooses a quality preset from the processor frequency at start and applies it, and lets callers
 * switch presets later. OnStart stores the screen size, then passes the preset picked by
 * GetProperQualityData to ChangeQuality, where both overloads end up. The stored size must be set
 * before the first change, because forced resolutions are scaled from it and unforced presets
 * restore it. The preset applied last is remembered, and CurrentQuality and GetNextQuality work
 * from that.
 */
#include "Framework/Managers/Quality/QualityManager.h"

#include <string>

#include "Utils/MathUtils.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"

namespace Framework::Managers::Quality {

void QualityManager::Describe(engine::reflect::Fields<QualityManager>& f) { f("qualityDatas", &QualityManager::qualityDatas); }

void QualityManager::OnStart() {
    originWidth = engine::Screen::width();
    originHeight = engine::Screen::height();
    ChangeQuality(GetProperQualityData());
}

// The bounds are exclusive: 1600 gives Low, 1601 and 1999 give Medium, 2000 gives Best.
GameQuality QualityManager::GetProperQuality() const {
    const int frequency = engine::Device::processorFrequency();
    if (frequency < 1601) return GameQuality::Low;
    if (frequency < 2000) return GameQuality::Medium;
    return GameQuality::Best;
}

QualityDataBase* QualityManager::GetProperQualityData() const {
    // This check must come first, since front() on an empty vector is undefined.
    if (qualityDatas.empty()) throw std::runtime_error("[QualityManager] There is no quality data.");
    // A lone preset is taken whatever its level, so the processor isn't consulted.
    if (qualityDatas.size() == 1) return qualityDatas.front().get();
    if (QualityDataBase* data = GetQualityData(GetProperQuality())) return data;
    return qualityDatas.front().get();
}

QualityDataBase* QualityManager::GetQualityData(GameQuality quality) const {
    // Empty slots are skipped, and when two presets share a level the earlier one in the list
    // wins.
    for (const auto& data : qualityDatas)
        if (data && data->quality == quality) return data.get();
    return nullptr;
}

void QualityManager::ChangeQuality(GameQuality quality) {
    // When the level has no preset, the current preset and the screen resolution stay as they are.
    if (QualityDataBase* data = GetQualityData(quality)) ChangeQuality(data);
}

void QualityManager::ChangeQuality(QualityDataBase* qualityData) {
    if (!qualityData) return;  // an authored list with an empty slot
    engine::Log::Info(std::string("[QualityManager] Change quality to ") + GameQualityName(qualityData->quality));
    qualityData->SetQuality();
    currentQualityData = qualityData;
    if (qualityData->forceResolution) {
        // A preset resolution is a height. One larger than the start-up height is not applied, so
        // the original size stays and the picture is never scaled up.
        int width = originWidth, height = originHeight;
        if (qualityData->resolution <= originHeight) {
            // Scaling the width by the same factor keeps the aspect ratio: 960 on a 1080 x 1920
            // screen gives 960 / 1920 * 1080 = 540, so 540 x 960. The casts avoid an integer
            // division that would drop the fraction.
            const float scaled = static_cast<float>(qualityData->resolution) / static_cast<float>(originHeight) *
                                 static_cast<float>(originWidth);
            width = MathUtils::ToInt(scaled);
            height = qualityData->resolution;
        }
        engine::Log::Info("[QualityManager] Screen resolution changed to " + std::to_string(width) + " x " +
                          std::to_string(height));
        engine::Screen::SetResolution(width, height, true, 60);
    } else {
        engine::Screen::SetResolution(originWidth, originHeight, true, qualityData->frameRate);
    }
}

GameQuality QualityManager::CurrentQuality() const {
    return currentQualityData ? currentQualityData->quality : GameQuality::Best;
}

// Only computes the level that follows; nothing changes until the caller passes the result to
// ChangeQuality.
GameQuality QualityManager::GetNextQuality() const {
    switch (CurrentQuality()) {
        case GameQuality::Best: return GameQuality::Medium;
        case GameQuality::Medium: return GameQuality::Low;
        case GameQuality::Low: return GameQuality::Lowest;
        case GameQuality::Lowest: return GameQuality::Best;
    }
    // Reached only if the level holds a value outside the four cases.
    return GameQuality::Best;
}

void QualityManager::LogSystemInfo() const {
    using engine::Device;
    using engine::Log;
    using std::to_string;
    Log::Info("[QualityManager] Processor Type : " + Device::processorType());
    Log::Info("[QualityManager] Procesor Count : " + to_string(Device::processorCount()));
    Log::Info("[QualityManager] Processor Frequency : " + to_string(Device::processorFrequency()));
    Log::Info("[QualityManager] Screen Resolution : " + to_string(engine::Screen::width()) + " x " +
              to_string(engine::Screen::height()));
    Log::Info("[QualityManager] Graphics Device Name : " + Device::graphicsDeviceName());
    Log::Info("[QualityManager] Graphics Device Type : " + Device::graphicsDeviceType());
    Log::Info("[QualityManager] Graphics Shader Level : " + to_string(Device::graphicsShaderLevel()));
    Log::Info("[QualityManager] Graphics Memory Size : " + to_string(Device::graphicsMemorySize()));
}

PARCEL_REGISTER_TYPE(QualityManager)

}  // namespace Framework::Managers::Quality
