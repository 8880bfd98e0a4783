#pragma once

#include "Scripts/CatchListener.h"
#include "Scripts/Kick.h"
#include "engine/core/Math.h"

// A small nod of the camera on every catch: it pitches down by `angle` and
// springs back. The punch is applied as a turn on top of whatever rotation
// the camera has, and only the part it added is taken off again, so the
// camera's own placement (reset, detached at the finish) is left alone;
// the shake moves the position and never meets it.
class CameraPunch : public CatchListener {
    PARCEL_TYPE(CameraPunch, ::CatchListener)
public:
    float angle = 1.6f;      // degrees of the first nod
    float duration = 0.35f;  // until the camera is at rest again

    static void Describe(engine::reflect::Fields<CameraPunch>& f);

    bool punching() const { return kick_.active(); }

protected:
    void OnUpdate() override;

private:
    void OnCatch(Goal& caught) override;
    // Turns the camera from the pitch it has now to the kick's pitch.
    void Apply();

    Kick kick_;
    float applied_ = 0.0f;  // degrees of pitch added and not yet taken off
};
