#include "engine/input/Input.h"

namespace engine {

bool Input::GetMouseButtonDown(int button) { return button == 0 && down_ && !blocked_; }
bool Input::GetMouseButton(int button) { return button == 0 && held_ && !blocked_; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && up_ && !blocked_; }

void Input::set_gameInputBlocked(bool blocked) {
    if (blocked && !blocked_) blockedPosition_ = position_;
    blocked_ = blocked;
}

void Input::FeedPointerDown(Vector2 position) {
    pendingPosition_ = position;
    pendingDown_ = true;
    pendingHeld_ = true;
}

void Input::FeedPointerMove(Vector2 position) { pendingPosition_ = position; }

void Input::FeedPointerUp(Vector2 position) {
    pendingPosition_ = position;
    pendingUp_ = true;
    pendingHeld_ = false;
}

void Input::FeedBackKey() { pendingBackKey_ = true; }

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
    if (backKey_ && !blocked_ && !OnBackKey.empty()) OnBackKey.Invoke();
}

void Input::Reset() {
    position_ = pendingPosition_ = Vector2(0, 0);
    held_ = down_ = up_ = pendingDown_ = pendingUp_ = pendingHeld_ = backKey_ = pendingBackKey_ = blocked_ = false;
    blockedPosition_ = Vector2(0, 0);
    OnBackKey.Clear();
}

}  // namespace engine
