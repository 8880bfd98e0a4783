/*
 * Opens an SDL window with an OpenGL context and turns SDL's events into input, pause and focus
 * calls for the engine. Create sets everything up in a fixed order and registers the window for
 * resolution requests, which come back through SetResolution. Sizes come in two units, window
 * units for SDL's window calls and pixels for the drawable; UpdateDrawableSize reads the pixels
 * and passes them to Screen. With capsDrawable_ set, the last size given from outside is
 * remembered as the full size, and caps are worked out from it. PumpEvents, run by the world's
 * input hook, scales pointer positions to drawable pixels.
 */
#include "engine/platform/Window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

// Both stay null until Create gets that far, which lets the destructor clean up a half-made
// window.
struct Window::Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

namespace {
bool Set(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as not set.
    return value && *value;
}

void OnResolutionRequest(int width, int height, int refreshRate) {
    // The handler carries no window pointer, so it looks up the current one; with none open the
    // request is dropped.
    if (Window* window = Window::current()) window->SetResolution(width, height, refreshRate);
}

SDL_GLContext MakeContext(SDL_Window* window, bool gles) {
    // SDL reads these attributes when it creates the context, so they are set anew for each
    // attempt: core 3.3 or ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    return SDL_GL_CreateContext(window);
}
}  // namespace

bool Window::NoDisplay() { return !Set("DISPLAY") && !Set("WAYLAND_DISPLAY"); }

void* Window::GetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
    // A driver named in the environment skips the display check, since it may need no display.
    const bool driverChosen = Set("SDL_VIDEODRIVER");
    if (!driverChosen && NoDisplay()) {
        if (!options.offscreenWithoutDisplay) {
            error =
                "No display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set). Run with --headless "
                "to play without a window, under a virtual X server (xvfb-run -a build/parcel ...), or with --frames N "
                "or --screenshot FILE to render offscreen.";
            return nullptr;
        }
        // Has to happen before SDL's video starts, which is when the variable is read. The 1
        // overwrites an existing value, needed because an empty one counts as not set.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }

    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
    // Otherwise a mouse click could also arrive as a finger event and be fed to the game twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Makes Android's back button arrive as the AC_BACK key, which PumpEvents turns into the back
    // key.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("Cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    // Made only after SDL has started, because the destructor shuts those subsystems down; from
    // here on each early return undoes the start.
    std::unique_ptr<Window> self(new Window());
    self->sdl_ = std::make_unique<Sdl>();
    const char* driver = SDL_GetCurrentVideoDriver();
    // Asks SDL which driver runs, so an offscreen driver chosen through the environment is noticed
    // too.
    self->offscreen_ = driver && std::strcmp(driver, "offscreen") == 0;
    if (self->offscreen_ && NoDisplay()) Log::Info("[Window] No display; rendering offscreen through EGL.");

    // The buffer attributes decide the window's pixel format and must be set before the window is
    // created.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // With high-DPI allowed, the drawable can have more pixels than the window has units, hence
    // the conversions in SetResolution and PumpEvents.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    self->sdl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (!self->sdl_->window) {
        error = std::string("Cannot open a window: ") + SDL_GetError();
        return nullptr;  // the destructor shuts the video system down again
    }
    // Desktop GL 3.3 core first (unless ES was asked for), then ES 3.0: the shaders run on both.
    self->gles_ = options.gles;
    self->sdl_->context = MakeContext(self->sdl_->window, self->gles_);
    // gles_ changes along with the second attempt, so it matches the context in use. When ES was
    // asked for at the start there is no second attempt.
    if (!self->sdl_->context && !self->gles_) {
        self->gles_ = true;
        self->sdl_->context = MakeContext(self->sdl_->window, true);
    }
    if (!self->sdl_->context) {
        error = std::string("Cannot create an OpenGL 3.3 or OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(self->sdl_->window, self->sdl_->context);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    // Set only once the context exists: a Create that failed earlier leaves the current window and
    // Screen's handler untouched when it cleans up.
    current_ = self.get();
    self->fullscreen_ = options.fullscreen;
    Screen::SetFullScreenState(options.fullscreen);
    self->capsDrawable_ = options.capsDrawable && !options.fullscreen;
    self->UpdateDrawableSize();
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(self->sdl_->window, &windowW, &windowH);
    // Records the starting size as the full size that later caps are measured from; without
    // capsDrawable_ it only refreshes the drawable size.
    self->OnOutsideResize(windowW, windowH);
    // Installed last, so that a request finds the sizes already filled in.
    Screen::SetResolutionHandler(&OnResolutionRequest);
    return self;
}

Window::~Window() {
    // Only the current window resets Screen, so destroying another one does not cut off its
    // successor.
    if (current_ == this) {
        current_ = nullptr;
        Screen::SetResolutionHandler(nullptr);
        Screen::SetFullScreenState(false);
    }
    if (sdl_) {
        // The context goes before the window it was made for, and both before SDL's video is shut
        // down.
        if (sdl_->context) SDL_GL_DeleteContext(sdl_->context);
        if (sdl_->window) SDL_DestroyWindow(sdl_->window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::UpdateDrawableSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdl_->window, &w, &h);
    // Falls back to the window size when SDL reports no drawable size. If that is empty too,
    // Screen keeps its last size.
    if (w <= 0 || h <= 0) SDL_GetWindowSize(sdl_->window, &w, &h);
    drawableWidth_ = w;
    drawableHeight_ = h;
    if (w > 0 && h > 0) Screen::SetSize(w, h);
}

void Window::OnOutsideResize(int windowWidth, int windowHeight) {
    // Comes first because the full drawable size below is copied from what it reads.
    UpdateDrawableSize();
    if (!capsDrawable_) return;
    fullWindowWidth_ = windowWidth;
    fullWindowHeight_ = windowHeight;
    fullDrawableWidth_ = drawableWidth_;
    fullDrawableHeight_ = drawableHeight_;
    ApplyCap();
}

void Window::ApplyCap() {
    // Without a full size there is nothing to scale from.
    if (fullDrawableHeight_ <= 0 || fullWindowWidth_ <= 0 || fullWindowHeight_ <= 0) return;
    // The drawable has window units times the pixel ratio: the cap in
    // window units keeps that ratio.
    const double scale = capHeight_ > 0 && capHeight_ < fullDrawableHeight_
                             ? static_cast<double>(capHeight_) / fullDrawableHeight_
                             : 1.0;
    // With a full window 1200 units high, a full drawable of 2400 pixels and a cap of 1200, scale
    // is 0.5 and the window becomes 600 units high. Width shrinks by the same factor. Scaling from
    // the full size keeps repeated caps from adding up, and a cap of 0 gives scale 1, which brings
    // the full size back.
    SDL_SetWindowSize(sdl_->window, std::max(1, static_cast<int>(fullWindowWidth_ * scale + 0.5)),
                      std::max(1, static_cast<int>(fullWindowHeight_ * scale + 0.5)));
    UpdateDrawableSize();
}

void Window::SetResolution(int width, int height, int refreshRate) {
    if (width <= 0 || height <= 0) return;
    if (capsDrawable_) {
        // Only the height matters here; the width follows from the window's shape. With a full
        // height of 1080, asking for 720 caps at 720, and asking for 1080 or more lifts the cap.
        capHeight_ = height < fullDrawableHeight_ ? height : 0;
        ApplyCap();
        return;
    }
    if (!fullscreen_) {
        // Window sizes are in window units; on a high-density screen the drawable has more pixels.
        int windowW = 0, windowH = 0;
        SDL_GetWindowSize(sdl_->window, &windowW, &windowH);
        // Window units per pixel: a window 800 units wide with 1600 pixels gives 0.5, so a request
        // for 1000 pixels sets 500 units.
        const double sx = drawableWidth_ > 0 && windowW > 0 ? static_cast<double>(windowW) / drawableWidth_ : 1.0;
        const double sy = drawableHeight_ > 0 && windowH > 0 ? static_cast<double>(windowH) / drawableHeight_ : 1.0;
        SDL_SetWindowSize(sdl_->window, std::max(1, static_cast<int>(width * sx + 0.5)),
                          std::max(1, static_cast<int>(height * sy + 0.5)));
        UpdateDrawableSize();
        return;
    }
    SDL_DisplayMode desktop{};
    const int display = SDL_GetWindowDisplayIndex(sdl_->window);
    const bool desktopKnown = display >= 0 && SDL_GetDesktopDisplayMode(display, &desktop) == 0;
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    wanted.refresh_rate = refreshRate;
    SDL_DisplayMode closest{};
    // Only a request below the desktop size in some direction changes the display mode. When the
    // desktop size is unknown this is false and the desktop mode is used.
    const bool smaller = desktopKnown && (width < desktop.w || height < desktop.h);
    // Each step needs the one before: the mode is found, then set on the window, and only then
    // does real full screen switch to it. A failure at any step falls through to desktop full
    // screen.
    if (smaller && SDL_GetClosestDisplayMode(display, &wanted, &closest) && SDL_SetWindowDisplayMode(sdl_->window, &closest) == 0 &&
        SDL_SetWindowFullscreen(sdl_->window, SDL_WINDOW_FULLSCREEN) == 0) {
        UpdateDrawableSize();
        return;
    }
    if (smaller) Log::Warning(std::string("[Window] No full-screen mode near the asked size: ") + SDL_GetError());
    // Also the way back to the desktop's size after a smaller mode was in use.
    SDL_SetWindowFullscreen(sdl_->window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    UpdateDrawableSize();
}

void Window::InstallInputHook(World& world) {
    // The hook holds a bare pointer to this window, so it must not run after the window is
    // destroyed.
    world.hooks().input = [this] { PumpEvents(); };
}

void Window::Swap() { SDL_GL_SwapWindow(sdl_->window); }

void Window::PumpEvents() {
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(sdl_->window, &windowW, &windowH);
    const float sx = windowW > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(windowW) : 1.0f;
    const float sy = windowH > 0 ? static_cast<float>(drawableHeight_) / static_cast<float>(windowH) : 1.0f;
    // Window coordinates (top-left origin) to drawable pixels with the origin at the bottom-left.
    auto mouse = [&](int x, int y) {
        // Rows count from 0, hence the extra 1: at height 1000 and scale 1, y 0 becomes 999 and y
        // 999 becomes 0.
        return Vector2(static_cast<float>(x) * sx, static_cast<float>(drawableHeight_) - 1.0f - static_cast<float>(y) * sy);
    };
    // Touch coordinates are fractions of the window.
    auto finger = [&](float x, float y) {
        // A fraction needs no such step: at height 1000, y 0.25 becomes 750.
        return Vector2(x * static_cast<float>(drawableWidth_), (1.0f - y) * static_cast<float>(drawableHeight_));
    };

    // A press where it lands on the drawable, for --verbose runs that check
    // what reached the game.
    auto pressed = [](Vector2 at) {
        Input::FeedPointerDown(at);
        Log::Debug("[Window] Pointer down at " + std::to_string(static_cast<int>(at.x)) + ", " +
                   std::to_string(static_cast<int>(at.y)) + ".");
    };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Only noted here; the rest of the queue is still handled.
                quitRequested_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Mouse events that SDL makes from touches are skipped, as the finger cases
                // already feed those.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pressed(mouse(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Input::FeedPointerUp(mouse(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) Input::FeedPointerMove(mouse(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
                // One finger at a time acts as the pointer, and -1 means none. Others are ignored
                // until it lifts, and one that was already down by then stays ignored until it
                // touches anew.
                if (touchFinger_ < 0) {
                    touchFinger_ = static_cast<long long>(e.tfinger.fingerId);
                    pressed(finger(e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_FINGERMOTION:
                if (static_cast<long long>(e.tfinger.fingerId) == touchFinger_)
                    Input::FeedPointerMove(finger(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (static_cast<long long>(e.tfinger.fingerId) == touchFinger_) {
                    Input::FeedPointerUp(finger(e.tfinger.x, e.tfinger.y));
                    touchFinger_ = -1;
                }
                break;
            case SDL_KEYDOWN:
                // Key repeats are dropped, so holding the key counts as one press.
                if (!e.key.repeat &&
                    (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
                    Input::FeedBackKey();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                World::Get().SendApplicationPause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                World::Get().SendApplicationPause(false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        World::Get().SendApplicationFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        World::Get().SendApplicationFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        // The flag pairs each pause with one resume. Restored and maximized events
                        // also come for windows that were not minimized, and those must not send a
                        // resume.
                        if (!minimized_) {
                            minimized_ = true;
                            World::Get().SendApplicationPause(true);
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        if (minimized_) {
                            minimized_ = false;
                            World::Get().SendApplicationPause(false);
                        }
                        UpdateDrawableSize();
                        break;
                    // SDL sends this for changes from outside, such as the user dragging an edge,
                    // with the size in window units. Those become the new full size, and the cap
                    // is applied to it again.
                    case SDL_WINDOWEVENT_RESIZED:
                        OnOutsideResize(e.window.data1, e.window.data2);
                        break;
                    // Also follows the program's own SDL_SetWindowSize calls, so it must not touch
                    // the full size: a capped size would be taken for the full one and later
                    // requests measured from it.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        UpdateDrawableSize();
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace engine
