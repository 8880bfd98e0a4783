#pragma once

#include "Scripts/Kick.h"
#include "engine/core/Component.h"
#include "engine/render/StretchDeformer.h"

class Goal;

// The receiver's answer to a catch: its body squashes under the parcel and
// springs back to rest. Sits on a receiver and reacts to that receiver's
// catch only.
class CatchSquash : public engine::Component {
    PARCEL_TYPE(CatchSquash, ::engine::Component)
public:
    engine::Ref<Goal> goal;                        // whose catch squashes
    engine::Ref<engine::StretchDeformer> deformer;  // on the receiver's body
    float amount = -0.35f;                         // the first squash (negative: flatter)
    float duration = 0.6f;                         // until the body is at rest again

    static void Describe(engine::reflect::Fields<CatchSquash>& f);

    bool squashing() const { return kick_.active(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void OnCatch(Goal& caught);

    Kick kick_;
};
