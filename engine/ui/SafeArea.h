#pragma once
// Keeps a full-screen UI element inside the screen's safe area (Screen's
// safeXMin ... safeYMax): each frame its anchors are set to that area (its
// authored offsets are kept, zero for a stretched screen), so whatever is
// laid out inside it stays clear of a
// notch, rounded corners and the system's bars. For the roots of screens
// whose buttons and texts must be seen and reached; full-screen fades and
// tints are left without it and cover the whole screen.

#include "engine/core/Component.h"

namespace engine {

class SafeArea : public Component {
    PARCEL_TYPE(SafeArea, ::engine::Component)
public:
    // Sets the element's anchors from the screen's safe area now.
    void Fit();

protected:
    void OnEnable() override { Fit(); }
    void OnUpdate() override { Fit(); }
};

}  // namespace engine
