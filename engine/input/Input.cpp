/*
 * Turns pointer and back-key events that arrive at any moment into the state the getters return.
 * The Feed functions write only pending fields, and BeginFrame copies those into the fields that
 * are read, so a fed event shows from the next BeginFrame on. Blocking does not touch that state:
 * it is a mask in the plain getters and in front of OnBackKey, and the raw reads look past it.
 */
#include "engine/input/Input.h"

#include "engine/core/World.h"

namespace engine {

struct Input::State final : WorldExtension {
    Vector2 position{0, 0};
    Vector2 pendingPosition{0, 0};
    bool held = false;
    bool down = false;
    bool up = false;
    bool pendingDown = false;  // a press arrived since the last frame
    bool pendingUp = false;    // a release arrived since the last frame
    bool pendingHeld = false;  // pointer state after the fed events
    bool backKey = false;
    bool pendingBackKey = false;
    std::int64_t frame = 0;
    Tap tap;
    std::vector<InputEvent> fed;  // since the last input phase, kept only for the tap
    bool blocked = false;
    Vector2 blockedPosition{0, 0};
};

// Looked up on each call, because the state belongs to the world and a new world brings a new one.
Input::State& Input::state() { return World::Get().Extension<State>(); }

bool Input::GetMouseButtonDown(int button) {
    const State& s = state();
    return button == 0 && s.down && !s.blocked;
}
bool Input::GetMouseButton(int button) {
    const State& s = state();
    return button == 0 && s.held && !s.blocked;
}
bool Input::GetMouseButtonUp(int button) {
    const State& s = state();
    return button == 0 && s.up && !s.blocked;
}
Vector3 Input::mousePosition() {
    const State& s = state();
    return Vector3(s.blocked ? s.blockedPosition : s.position, 0.0f);
}
bool Input::backKeyDown() {
    const State& s = state();
    return s.backKey && !s.blocked;
}
bool Input::gameInputBlocked() { return state().blocked; }
bool Input::RawMouseButtonDown() { return state().down; }
bool Input::RawMouseButton() { return state().held; }
bool Input::RawMouseButtonUp() { return state().up; }
Vector3 Input::rawMousePosition() { return Vector3(state().position, 0.0f); }
bool Input::rawBackKeyDown() { return state().backKey; }
std::int64_t Input::frame() { return state().frame; }

void Input::set_gameInputBlocked(bool blocked) {
    State& s = state();
    // Taken only on the change to blocked; a repeated true must not move the frozen pointer to
    // where the raw one is now.
    if (blocked && !s.blocked) s.blockedPosition = s.position;
    s.blocked = blocked;
}

void Input::Keep(InputEvent::Kind kind, Vector2 position) {
    State& s = state();
    // BeginFrame empties fed only when a tap is set, so without this check the list would grow for
    // the whole run.
    if (s.tap) s.fed.push_back(InputEvent{kind, position});
}

void Input::FeedPointerDown(Vector2 position) {
    Keep(InputEvent::Kind::PointerDown, position);
    State& s = state();
    s.pendingPosition = position;
    s.pendingDown = true;
    s.pendingHeld = true;
}

void Input::FeedPointerMove(Vector2 position) {
    Keep(InputEvent::Kind::PointerMove, position);
    state().pendingPosition = position;
}

void Input::FeedPointerUp(Vector2 position) {
    Keep(InputEvent::Kind::PointerUp, position);
    State& s = state();
    s.pendingPosition = position;
    s.pendingUp = true;
    // Only pendingHeld remembers the order within a frame: down then up leaves it false, up then
    // down leaves it true, and both edges are set either way.
    s.pendingHeld = false;
}

void Input::FeedBackKey() {
    Keep(InputEvent::Kind::BackKey, Vector2(0, 0));
    state().pendingBackKey = true;
}

void Input::DiscardPending() {
    State& s = state();
    // Position and held fall back to their applied values, not to zero: clearing pendingHeld would
    // let go of a held button without an up.
    s.pendingPosition = s.position;
    s.pendingHeld = s.held;
    s.pendingDown = s.pendingUp = s.pendingBackKey = false;
    s.fed.clear();
}

void Input::SetTap(Tap tap) {
    State& s = state();
    s.tap = std::move(tap);
    // Events kept for the former tap are not handed to the new one.
    s.fed.clear();
}

void Input::BeginFrame() {
    State& s = state();
    s.position = s.pendingPosition;
    // A press and release between two frames count as both, like a real
    // mouse polled once per frame: down and up this frame, not held.
    s.down = s.pendingDown;
    s.up = s.pendingUp;
    // Held carries over through frames without events, while the down and up flags last one frame.
    s.held = s.pendingHeld;
    s.pendingDown = s.pendingUp = false;
    s.backKey = s.pendingBackKey;
    s.pendingBackKey = false;
    // The first call passes 0 to the tap and leaves frame() at 1, so frame() read before
    // BeginFrame is the index of the coming phase.
    const std::int64_t applied = s.frame++;
    if (s.tap) {
        s.tap(applied, s.fed);
        s.fed.clear();
    }
    // Raised last: a handler reads this frame's values, and what it feeds belongs to the next
    // frame.
    if (s.backKey && !s.blocked && !OnBackKey.empty()) OnBackKey.Invoke();
}

}  // namespace engine
