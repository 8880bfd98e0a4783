#pragma once

#include "Scripts/Kick.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// The cannon's answer to a shot: its barrel jumps back along the cannon's
// +x (it fires along -x) and springs forward to where it was.
class CannonRecoil : public engine::Component {
    PARCEL_TYPE(CannonRecoil, ::engine::Component)
public:
    engine::Ref<engine::Transform> barrel;  // moved by the recoil; the muzzle stays put
    float distance = 0.35f;                 // how far back the barrel jumps
    float duration = 0.45f;                 // until it is at rest again

    static void Describe(engine::reflect::Fields<CannonRecoil>& f);

    bool recoiling() const { return kick_.active(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void OnShot();
    void Place();

    Kick kick_{engine::tween::Ease::OutBack};
    engine::Vector3 rest_{0.0f};  // the barrel's local position at rest
};
