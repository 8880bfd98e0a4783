#pragma once

#include "engine/render/Camera.h"

// Bounds applied to the virtual pointer after each of its moves; this base does nothing.
class InputLimiter {
public:
    explicit InputLimiter(engine::Rect rect) : limit(rect) {}
    virtual ~InputLimiter() = default;
    engine::Rect limit;
    virtual void Limit() {}
};

// Clamps the input manager's world point: x to [limit.x, limit.width], y to [limit.y, limit.height].
class WorldLimiter : public InputLimiter {
public:
    explicit WorldLimiter(engine::Rect rect) : InputLimiter(rect) {}
    void Limit() override;
};
