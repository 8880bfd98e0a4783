#pragma once
// The primary pointer (mouse button 0, or the first touch finger) and the
// back key, as the game reads them during a frame. The window backend feeds
// raw events; tests and the autoplay bot feed them through the same calls.
// Positions are pixels with the origin at the bottom-left, y up.

#include "engine/core/Callback.h"
#include "engine/core/Math.h"

namespace engine {

class Input {
public:
    // Read by the game.
    static bool GetMouseButtonDown(int button);  // went down this frame
    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonUp(int button);    // went up this frame
    static Vector3 mousePosition() { return Vector3(position_, 0.0f); }
    static bool backKeyDown() { return backKey_; }  // pressed this frame

    // Raised during the input phase when the back key (Escape, Android back) was pressed.
    static inline Event<> OnBackKey;

    // Fed by the backends, any time during a frame; applied at the next input phase.
    static void FeedPointerDown(Vector2 position);
    static void FeedPointerMove(Vector2 position);
    static void FeedPointerUp(Vector2 position);
    static void FeedBackKey();

    // The frame loop's input phase: turns fed events into this frame's state.
    static void BeginFrame();
    static void Reset();

private:
    static inline Vector2 position_{0, 0};
    static inline Vector2 pendingPosition_{0, 0};
    static inline bool held_ = false;
    static inline bool down_ = false;
    static inline bool up_ = false;
    static inline bool pendingDown_ = false;  // a press arrived since the last frame
    static inline bool pendingUp_ = false;    // a release arrived since the last frame
    static inline bool pendingHeld_ = false;  // pointer state after the fed events
    static inline bool backKey_ = false;
    static inline bool pendingBackKey_ = false;
};

}  // namespace engine
