#pragma once
// Base of authored records loaded from assets/Data (texts, fonts, presets,
// identifiers). A data asset is loaded once and shared; scene objects refer
// to it by its path.

#include "engine/core/Object.h"

namespace engine {

class DataAsset : public Object {
    PARCEL_ABSTRACT_TYPE(DataAsset, ::engine::reflect::Reflected)
};

}  // namespace engine
