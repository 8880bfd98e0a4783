#pragma once
// The screen the game draws to: the window's drawable size in pixels (or the
// headless default, a portrait 540 x 960). Kept by the world, so a new world
// starts with the default screen.

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static int refreshRate();
    // Whether the game runs full screen. The window mode is the one the game
    // was started with; resolution requests do not change it.
    static bool fullScreen();
    // Asks for a drawable size in pixels and a preferred refresh rate. A
    // windowed desktop game stays windowed whatever fullScreen asks (its window
    // is resized), a full-screen one stays full screen (its drawable changes).
    // Headless, the size simply becomes it.
    static void SetResolution(int width, int height, bool fullScreen, int refreshRate = 60);

    // The window backend reports its drawable size and handles requests.
    static void SetSize(int width, int height);
    static void SetFullScreenState(bool fullScreen);
    // The part of the screen that no notch, rounded corner or system bar
    // covers, as fractions of the screen with the origin at the bottom-left:
    // the whole screen (0, 0)-(1, 1) unless the platform reports insets.
    static float safeXMin();
    static float safeYMin();
    static float safeXMax();
    static float safeYMax();
    // The platform reports how much of each edge is covered, as fractions of
    // the screen's width (left, right) or height (top, bottom).
    static void SetSafeInsets(float left, float top, float right, float bottom);
    using ResolutionHandler = void (*)(int width, int height, int refreshRate);
    static void SetResolutionHandler(ResolutionHandler handler);
};

}  // namespace engine
