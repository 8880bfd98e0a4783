#pragma once
// A full-screen raycast target that swallows all pointer input while its
// object is active.

#include "engine/core/Component.h"

namespace Framework::UI {

class BlockerUI : public engine::Component {
    PARCEL_TYPE(BlockerUI, ::engine::Component)
public:
    void Block();
    void Unblock();

protected:
    // Starts unblocked, unless someone (the screen holder, whose creation
    // may run first) asked for a block before this blocker was created: a
    // request made then must not be undone by the blocker's own start.
    void OnCreate() override;

private:
    bool requested_ = false;  // Block or Unblock has been called
};

}  // namespace Framework::UI
