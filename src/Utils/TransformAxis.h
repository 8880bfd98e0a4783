#pragma once
// One of an object's own axes.

enum class TransformAxis : int {
    X = 0,
    Y = 1,
    Z = 2,
};
