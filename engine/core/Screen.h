#pragma once
// The screen the game draws to: the window's drawable size in pixels (or the
// headless default, a portrait 540 x 960).

namespace engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static int refreshRate() { return refreshRate_; }
    // Whether the game runs full screen. The window mode is the one the game
    // was started with; resolution requests do not change it.
    static bool fullScreen() { return fullScreen_; }
    // Asks for a drawable size in pixels and a preferred refresh rate. A
    // windowed desktop game stays windowed whatever fullScreen asks (its window
    // is resized), a full-screen one stays full screen (its drawable changes).
    // Headless, the size simply becomes it.
    static void SetResolution(int width, int height, bool fullScreen, int refreshRate = 60);

    // The window backend reports its drawable size and handles requests.
    static void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    static void SetFullScreenState(bool fullScreen) { fullScreen_ = fullScreen; }
    // The part of the screen that no notch, rounded corner or system bar
    // covers, as fractions of the screen with the origin at the bottom-left:
    // the whole screen (0, 0)-(1, 1) unless the platform reports insets.
    static float safeXMin() { return safe_[0]; }
    static float safeYMin() { return safe_[1]; }
    static float safeXMax() { return safe_[2]; }
    static float safeYMax() { return safe_[3]; }
    // The platform reports how much of each edge is covered, as fractions of
    // the screen's width (left, right) or height (top, bottom).
    static void SetSafeInsets(float left, float top, float right, float bottom) {
        const auto fraction = [](float f) { return f > 0.0f && f < 0.5f ? f : 0.0f; };
        safe_[0] = fraction(left);
        safe_[1] = fraction(bottom);
        safe_[2] = 1.0f - fraction(right);
        safe_[3] = 1.0f - fraction(top);
    }
    using ResolutionHandler = void (*)(int width, int height, int refreshRate);
    static void SetResolutionHandler(ResolutionHandler handler) { handler_ = handler; }
    static void Reset() {
        width_ = 540;
        height_ = 960;
        refreshRate_ = 60;
        fullScreen_ = false;
        SetSafeInsets(0, 0, 0, 0);
    }

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline int refreshRate_ = 60;
    static inline bool fullScreen_ = false;
    static inline ResolutionHandler handler_ = nullptr;
    static inline float safe_[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

inline void Screen::SetResolution(int width, int height, bool /*fullScreen*/, int refreshRate) {
    if (width <= 0 || height <= 0) return;
    refreshRate_ = refreshRate;
    if (handler_)
        handler_(width, height, refreshRate);
    else
        SetSize(width, height);
}

}  // namespace engine
