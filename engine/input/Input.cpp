/*
 * Turns raw pointer and back-key events into state that stays fixed for a whole frame. The Feed
 * functions write only the pending fields, and BeginFrame copies those into the fields the getters
 * read, so a poll never changes halfway through a frame. Blocking hides that state from the game's
 * getters without stopping its updates.
 */
#include "engine/input/Input.h"

namespace engine {

bool Input::GetMouseButtonDown(int button) { return button == 0 && down_ && !blocked_; }
bool Input::GetMouseButton(int button) { return button == 0 && held_ && !blocked_; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && up_ && !blocked_; }

void Input::set_gameInputBlocked(bool blocked) {
    // Only the change from unblocked to blocked takes the position, so blocking twice doesn't move
    // the frozen pointer.
    if (blocked && !blocked_) blockedPosition_ = position_;
    blocked_ = blocked;
}

void Input::Keep(InputEvent::Kind kind, Vector2 position) {
    // Without a tap nothing would empty the list between frames, so nothing is kept.
    if (tap_) fed_.push_back(InputEvent{kind, position});
}

void Input::FeedPointerDown(Vector2 position) {
    Keep(InputEvent::Kind::PointerDown, position);
    pendingPosition_ = position;
    pendingDown_ = true;
    pendingHeld_ = true;
}

void Input::FeedPointerMove(Vector2 position) {
    Keep(InputEvent::Kind::PointerMove, position);
    pendingPosition_ = position;
}

void Input::FeedPointerUp(Vector2 position) {
    Keep(InputEvent::Kind::PointerUp, position);
    pendingPosition_ = position;
    pendingUp_ = true;
    pendingHeld_ = false;
}

void Input::FeedBackKey() {
    Keep(InputEvent::Kind::BackKey, Vector2(0, 0));
    pendingBackKey_ = true;
}

void Input::DiscardPending() {
    pendingPosition_ = position_;
    // Returning to the applied state matters here: a discarded press would otherwise still read as
    // held next frame.
    pendingHeld_ = held_;
    pendingDown_ = pendingUp_ = pendingBackKey_ = false;
    fed_.clear();
}

void Input::SetTap(Tap tap) {
    tap_ = std::move(tap);
    fed_.clear();
}

void Input::BeginFrame() {
    position_ = pendingPosition_;
    // A press and release between two frames count as both, like a real
    // mouse polled once per frame: down and up this frame, not held.
    down_ = pendingDown_;
    up_ = pendingUp_;
    held_ = pendingHeld_;
    pendingDown_ = pendingUp_ = false;
    backKey_ = pendingBackKey_;
    pendingBackKey_ = false;
    // The tap gets the index before the increment, while frame() already names the next phase.
    const std::int64_t applied = frame_++;
    if (tap_) {
        tap_(applied, fed_);
        fed_.clear();
    }
    if (backKey_ && !blocked_ && !OnBackKey.empty()) OnBackKey.Invoke();
}

void Input::Reset() {
    position_ = pendingPosition_ = Vector2(0, 0);
    held_ = down_ = up_ = pendingDown_ = pendingUp_ = pendingHeld_ = backKey_ = pendingBackKey_ = blocked_ = false;
    blockedPosition_ = Vector2(0, 0);
    OnBackKey.Clear();
    frame_ = 0;
    tap_ = nullptr;
    fed_.clear();
}

}  // namespace engine
