#pragma once
// The primary pointer (mouse button 0, or the first touch finger) and the
// back key, as the game reads them during a frame. The window backend feeds
// raw events; tests and the autoplay bot feed them through the same calls.
// Positions are pixels with the origin at the bottom-left, y up.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Math.h"

namespace engine {

// One call of a Feed function, as fed.
struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, BackKey };
    Kind kind = Kind::PointerMove;
    Vector2 position{0, 0};  // unused for BackKey
    bool operator==(const InputEvent&) const = default;
};

class Input {
public:
    // Read by the game. While the game's input is blocked they read as a
    // pointer released where it was when the block began, and no back key.
    static bool GetMouseButtonDown(int button);  // went down this frame
    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonUp(int button);    // went up this frame
    static Vector3 mousePosition();
    static bool backKeyDown();  // pressed this frame

    // Raised during the input phase when the back key (Escape, Android back)
    // was pressed, unless the game's input is blocked.
    static inline Event<> OnBackKey;

    // A modal screen of the platform (the achievements screen) blocks the
    // game's input while it is open; it and the immediate-mode GUI keep
    // reading the pointer through the raw reads below.
    static void set_gameInputBlocked(bool blocked);
    static bool gameInputBlocked();
    static bool RawMouseButtonDown();
    static bool RawMouseButton();
    static bool RawMouseButtonUp();
    static Vector3 rawMousePosition();
    static bool rawBackKeyDown();

    // Fed by the backends, any time during a frame; applied at the next input phase.
    static void FeedPointerDown(Vector2 position);
    static void FeedPointerMove(Vector2 position);
    static void FeedPointerUp(Vector2 position);
    static void FeedBackKey();

    // The frame loop's input phase: turns fed events into this frame's state.
    // The state is the world's: a new world starts with nothing fed, nothing
    // held, no tap and frame 0.
    static void BeginFrame();

    // The number of input phases run so far: events fed now are applied by
    // the input phase with this index.
    static std::int64_t frame();
    // Forgets what was fed since the last input phase, as if nothing had been
    // (a replay or the autoplay bot drops the window's live input this way).
    static void DiscardPending();
    // Sees, at the end of every input phase, the phase's index and the events
    // it applied in the order they were fed (empty frames too). One tap at a
    // time; an empty function removes it, and so does a new world. The tap
    // must not feed events or change the tap.
    using Tap = std::function<void(std::int64_t frame, const std::vector<InputEvent>& events)>;
    static void SetTap(Tap tap);

private:
    struct State;
    static State& state();
    static void Keep(InputEvent::Kind kind, Vector2 position);
};

}  // namespace engine
