#pragma once

#include "engine/reflect/NamedEnum.h"

namespace Framework::Managers::Quality {

enum class GameQuality { Lowest = 0, Low = 1, Medium = 2, Best = 3 };

// The enumerator's name, e.g. "Best"; "" for a value outside the enumeration.
const char* GameQualityName(GameQuality quality);

}  // namespace Framework::Managers::Quality

template <>
struct engine::reflect::EnumNames<Framework::Managers::Quality::GameQuality> {
    static constexpr const char* kNames[] = {"Lowest", "Low", "Medium", "Best"};
};
