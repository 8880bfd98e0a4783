#pragma once

#include "Scripts/CatchListener.h"
#include "Scripts/Kick.h"
#include "engine/render/StretchDeformer.h"

// The receiver's answer to a catch: its body squashes under the parcel and
// springs back to rest. Sits on a receiver and reacts to that receiver's
// catch only.
class CatchSquash : public CatchListener {
    PARCEL_TYPE(CatchSquash, ::CatchListener)
public:
    engine::Ref<Goal> goal;                        // whose catch squashes
    engine::Ref<engine::StretchDeformer> deformer;  // on the receiver's body
    float amount = -0.35f;                         // the first squash (negative: flatter)
    float duration = 0.6f;                         // until the body is at rest again

    static void Describe(engine::reflect::Fields<CatchSquash>& f);

    bool squashing() const { return kick_.active(); }

protected:
    void OnUpdate() override;

private:
    void OnCatch(Goal& caught) override;

    Kick kick_;
};
