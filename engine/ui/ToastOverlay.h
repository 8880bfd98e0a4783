#pragma once
// Toasts on the desktop: short messages shown one after another, each for
// its duration, in a rounded dark box near the bottom of the screen, over
// the canvases of the UI, moved up or down as little as it takes to stand
// clear of every button on screen.
//
// Toasts are posted from any thread (Android's UI thread creates and shows
// them); the main thread takes them over when it looks (Showing(), the
// overlay producer). The hand-over is a mutex-guarded queue; nothing else is
// shared between the threads. A toast's time runs in unscaled game time from
// the moment the main thread first sees it, or from the end of the toast
// before it, so a paused game still lets a toast go. The toasts are the
// world's: a new world shows none posted before it began.

#include <cstddef>
#include <string>

namespace engine {

class ToastOverlay {
public:
    struct Toast {
        std::string text;
        float duration = 0.0f;
        float shownAt = 0.0f;  // unscaled time it came on screen
    };

    // Android's short and long toast durations.
    static constexpr float kShortDuration = 2.0f;
    static constexpr float kLongDuration = 3.5f;

    // Any thread.
    static void Post(std::string text, float duration);

    // Main thread. The toast on screen now, or null; takes over the toasts
    // posted so far and retires those whose time is up.
    static const Toast* Showing();
    // Toasts waiting behind the one showing.
    static std::size_t Waiting();

    // Main thread: installs the overlay producer that draws the toast (once per process).
    static void EnsureOverlayProducer();
    // The toast's pixel box on screen, origin bottom-left (after Showing()); zero without a toast.
    struct Box {
        float x = 0, y = 0, width = 0, height = 0;
    };
    static Box ShowingBox();
};

}  // namespace engine
