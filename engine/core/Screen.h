#pragma once
// The screen the game draws to: the window's drawable size in pixels (or the
// headless default, a portrait 540 x 960).

namespace engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static int refreshRate() { return refreshRate_; }
    static bool fullScreen() { return fullScreen_; }
    // Asks the window for a size; headless, it simply becomes the size.
    static void SetResolution(int width, int height, bool fullScreen, int refreshRate = 60);

    // The window backend reports its drawable size and handles requests.
    static void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    using ResolutionHandler = void (*)(int width, int height, bool fullScreen, int refreshRate);
    static void SetResolutionHandler(ResolutionHandler handler) { handler_ = handler; }
    static void Reset() {
        width_ = 540;
        height_ = 960;
        refreshRate_ = 60;
        fullScreen_ = false;
    }

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline int refreshRate_ = 60;
    static inline bool fullScreen_ = false;
    static inline ResolutionHandler handler_ = nullptr;
};

inline void Screen::SetResolution(int width, int height, bool fullScreen, int refreshRate) {
    fullScreen_ = fullScreen;
    refreshRate_ = refreshRate;
    if (handler_)
        handler_(width, height, fullScreen, refreshRate);
    else
        SetSize(width, height);
}

}  // namespace engine
