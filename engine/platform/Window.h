#pragma once
// The game's window and its OpenGL context (SDL2): a resizable portrait
// window by default, full screen on request, vsync on. Without a display it
// can render offscreen through SDL's EGL driver. Its event pump feeds the
// primary pointer and the back key to engine::Input and the application's
// focus and pause moments to the world, and keeps engine::Screen at the
// drawable size in pixels.

#include <memory>
#include <string>

namespace engine {

class World;

struct WindowOptions {
    std::string title = "Parcel Drive";
    int width = 540;   // window size; the drawable may be larger on high-density screens
    int height = 960;
    bool fullscreen = false;
    bool vsync = true;
    // Without a display, render offscreen instead of failing (runs with a frame
    // limit or a screenshot to take).
    bool offscreenWithoutDisplay = false;
    bool hidden = false;
    bool gles = false;  // ask for OpenGL ES 3.0 instead of OpenGL 3.3 core
    // The drawable may have fewer pixels than the window shows, scaled up to
    // it (a browser's canvas, sized by its page): a resolution request then
    // caps the drawable's height, at the window's aspect, instead of
    // resizing the window, and the cap holds through every resize.
    bool capsDrawable = false;
};

class Window {
public:
    // Opens the window and makes its context current. Null, with the reason
    // in `error`, when it cannot (no display, no GL).
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // True when neither an X nor a Wayland display is named in the environment.
    static bool NoDisplay();

    // Reads every pending event (the frame loop's input phase).
    void PumpEvents();
    // Puts PumpEvents into the world's input phase.
    void InstallInputHook(World& world);
    void Swap();

    bool quitRequested() const { return quitRequested_; }
    bool offscreen() const { return offscreen_; }
    bool gles() const { return gles_; }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    bool fullscreen() const { return fullscreen_; }
    // Asks for a drawable size in pixels, keeping the window mode it was
    // opened with: a window is resized to it (one that capsDrawable keeps
    // its size, and its drawable is at most that many lines high from then
    // on, or its full size for a request as high as it); full screen switches to the
    // display mode closest to it (at refreshRate), or back to the desktop's
    // own mode when the size is the desktop's or larger. The drawable size
    // that results is what engine::Screen reports.
    void SetResolution(int width, int height, int refreshRate);

    // The context's function lookup (for the renderer's loader).
    static void* GetProcAddress(const char* name);
    // The window that is open, or null.
    static Window* current() { return current_; }

private:
    Window() = default;
    void UpdateDrawableSize();
    // capsDrawable: the window was resized from outside (the page); its
    // drawable, at its full size now, is capped again.
    void OnOutsideResize(int windowWidth, int windowHeight);
    void ApplyCap();

    struct Sdl;
    std::unique_ptr<Sdl> sdl_;
    bool quitRequested_ = false;
    bool offscreen_ = false;
    bool gles_ = false;
    bool fullscreen_ = false;
    bool minimized_ = false;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    bool capsDrawable_ = false;
    int capHeight_ = 0;  // lines; 0: no cap
    int fullWindowWidth_ = 0, fullWindowHeight_ = 0;      // the window's own size, in window units
    int fullDrawableWidth_ = 0, fullDrawableHeight_ = 0;  // its drawable without a cap
    long long touchFinger_ = -1;  // the finger that acts as the pointer, or -1
    static inline Window* current_ = nullptr;
};

}  // namespace engine
