/*
 * Answers screen queries from one record that the current world holds as an extension. A
 * resolution request goes to the installed handler, and the stored size then changes only once
 * SetSize is called. The handler lives in the same record, so it has to be installed again after
 * the world is cleared.
 */
#include "engine/core/Screen.h"

#include "engine/core/World.h"

namespace engine {
namespace {
struct ScreenState final : WorldExtension {
    int width = 540;
    int height = 960;
    int refreshRate = 60;
    bool fullScreen = false;
    Screen::ResolutionHandler handler = nullptr;
    float safe[4] = {0.0f, 0.0f, 1.0f, 1.0f};  // x min, y min, x max, y max
};
ScreenState& State() { return World::Get().Extension<ScreenState>(); }
}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
int Screen::refreshRate() { return State().refreshRate; }
bool Screen::fullScreen() { return State().fullScreen; }

void Screen::SetSize(int width, int height) {
    ScreenState& state = State();
    state.width = width;
    state.height = height;
}
void Screen::SetFullScreenState(bool fullScreen) { State().fullScreen = fullScreen; }

float Screen::safeXMin() { return State().safe[0]; }
float Screen::safeYMin() { return State().safe[1]; }
float Screen::safeXMax() { return State().safe[2]; }
float Screen::safeYMax() { return State().safe[3]; }

// The insets become corners measured from the bottom-left, so a top inset of 0.05 gives a y max of
// 0.95. Negative values and those of 0.5 or more count as 0, which keeps each min below its max.
void Screen::SetSafeInsets(float left, float top, float right, float bottom) {
    const auto fraction = [](float f) { return f > 0.0f && f < 0.5f ? f : 0.0f; };
    float* safe = State().safe;
    safe[0] = fraction(left);
    safe[1] = fraction(bottom);
    safe[2] = 1.0f - fraction(right);
    safe[3] = 1.0f - fraction(top);
}
void Screen::SetResolutionHandler(ResolutionHandler handler) { State().handler = handler; }

void Screen::SetResolution(int width, int height, bool /*fullScreen*/, int refreshRate) {
    if (width <= 0 || height <= 0) return;
    ScreenState& state = State();
    state.refreshRate = refreshRate;
    if (state.handler)
        state.handler(width, height, refreshRate);
    else
        SetSize(width, height);
}

}  // namespace engine
