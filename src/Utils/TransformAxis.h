#pragma once
// One of an object's own axes.

#include "engine/reflect/NamedEnum.h"

enum class TransformAxis : int {
    X = 0,
    Y = 1,
    Z = 2,
};

template <>
struct engine::reflect::EnumNames<TransformAxis> {
    static constexpr const char* kNames[] = {"X", "Y", "Z"};
};
