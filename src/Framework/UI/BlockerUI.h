#pragma once
// A full-screen raycast target that swallows all pointer input while its
// object is active. A tap it swallows (a press and its release within the
// click distance) is not lost: the last one is kept and, when the block is
// lifted, given as a click to the button that is then under it, if any.

#include <optional>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace Framework::UI {

class BlockerUI : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
    PARCEL_TYPE(BlockerUI, ::engine::Component)
public:
    void Block();
    void Unblock();

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    // The tap kept for the end of the block, in screen pixels.
    std::optional<engine::Vector2> keptTap() const { return keptTap_; }

protected:
    // Starts unblocked, unless someone (the screen holder, whose creation
    // may run first) asked for a block before this blocker was created: a
    // request made then must not be undone by the blocker's own start.
    void OnCreate() override;

private:
    bool requested_ = false;  // Block or Unblock has been called
    engine::Vector2 pressedAt_{0, 0};
    std::optional<engine::Vector2> keptTap_;
};

}  // namespace Framework::UI
