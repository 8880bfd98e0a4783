#pragma once

#include "engine/core/Component.h"

// What the back key (Escape on desktops) does, screen by screen: it closes
// an open panel; in play it pauses, and on the pause panel resumes; on the
// home screen it asks whether to quit; on the fail and complete screens it
// acts as their button. A press that comes while a screen is changing
// (input blocked, or the screen still fading in) is kept and acts as soon
// as the screen is ready, one press a frame: no press is lost.
//
// The application going to the background (a minimised window, a phone
// turned away from portrait in a browser) pauses play as the back key does;
// only RESUME goes on.
class BackKeyHandler : public engine::Component {
    PARCEL_TYPE(BackKeyHandler, ::engine::Component)
public:
    static void Describe(engine::reflect::Fields<BackKeyHandler>&) {}

    void OnBackKey();
    // Presses kept for a screen that is not ready yet.
    int pending() const { return pending_; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void OnApplicationPause(bool paused) override;

private:
    // Acts on one press; false when the screen is not ready for it yet.
    bool Act();

    int pending_ = 0;
};
