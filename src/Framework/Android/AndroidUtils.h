#pragma once

#include "engine/core/Component.h"

namespace Framework::Android {

// A scene component with no operations of its own: a place in the scene for
// the Android helpers.
class AndroidUtils : public engine::Component {
    PARCEL_TYPE(AndroidUtils, ::engine::Component)
public:
    static void Describe(engine::reflect::Fields<AndroidUtils>&) {}
};

}  // namespace Framework::Android
