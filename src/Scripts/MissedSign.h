#pragma once

#include <string>

#include "Scripts/CatchListener.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteRenderer.h"

// Shows that a receiver can no longer be reached, before it costs a heart:
// its arrow stops bouncing, turns grey and drops onto the receiver, and a
// small "missed" mark pops in above it. A receiver that costs nothing when
// passed (a bonus one) only gets the grey arrow. A catch that still comes
// takes the mark away.
class MissedSign : public CatchListener {
    PARCEL_TYPE(MissedSign, ::CatchListener)
public:
    engine::Ref<Goal> goal;                    // whose miss this shows
    engine::Ref<engine::SpriteRenderer> mark;  // the "missed" mark; hidden until the miss
    std::string arrowTexture = "Textures/ArrowMissed.png";  // the arrow in greys
    engine::Color arrowGrey{0.9f, 0.9f, 0.92f, 0.9f};       // its tint then
    float dropHeight = 1.6f;  // local height the arrow drops to
    float dropTime = 0.35f;
    float markScale = 0.6f;
    float popTime = 0.2f;

    static void Describe(engine::reflect::Fields<MissedSign>& f);

    bool shown() const { return since_ >= 0.0f; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void OnCatch(Goal& caught) override;
    void OnMissed(Goal& missed);
    // The arrow and the mark as they stand since_ seconds after the miss.
    void Place();

    float since_ = -1.0f;  // seconds since the miss; negative before it
    float arrowFrom_ = 0.0f;
    bool showMark_ = false;
};
