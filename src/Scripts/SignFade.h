#pragma once

#include "Scripts/CatchListener.h"
#include "engine/render/SpriteRenderer.h"

// The praise sign over a receiver does not stay: `hold` seconds after the
// catch (its pop-in and a moment to read it) it fades out over `fadeTime`
// and is switched off, so that signs of earlier catches do not crowd the
// road ahead.
class SignFade : public CatchListener {
    PARCEL_TYPE(SignFade, ::CatchListener)
public:
    engine::Ref<Goal> goal;                   // whose catch shows the sign
    engine::Ref<engine::SpriteRenderer> sign;
    float hold = 1.2f;
    float fadeTime = 0.3f;

    static void Describe(engine::reflect::Fields<SignFade>& f);

    bool fading() const { return shownFor_ >= 0.0f; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void OnCatch(Goal& caught) override;
    void SetAlpha(float alpha);

    float shownFor_ = -1.0f;  // seconds since the catch; negative while no sign is up
    float alpha_ = 1.0f;      // the sign's authored alpha
};
