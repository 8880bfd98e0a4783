/*
 * A catch by the watched goal starts a clock at zero; each update advances it through the hold and
 * then the fade. A negative clock means idle.
 */
#include "Scripts/SignFade.h"

#include <algorithm>

#include "Scripts/Goal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void SignFade::Describe(engine::reflect::Fields<SignFade>& f) {
    f("goal", &SignFade::goal)("sign", &SignFade::sign)("hold", &SignFade::hold)("fadeTime", &SignFade::fadeTime);
}

void SignFade::OnCreate() {
    CatchListener::OnCreate();
    if (sign) alpha_ = sign->color.a;
}

void SignFade::OnCatch(Goal& caught) {
    if (&caught != goal.get()) return;
    shownFor_ = 0.0f;
    SetAlpha(alpha_);
}

void SignFade::OnUpdate() {
    if (shownFor_ < 0.0f) return;
    shownFor_ += engine::Time::deltaTime();
    const float fading = shownFor_ - hold;
    if (fading < 0.0f) return;
    // Taken before the division below, so a fadeTime of 0 ends the fade at once instead of
    // dividing by zero.
    if (fading >= fadeTime) {
        shownFor_ = -1.0f;
        if (sign) sign->gameObject().SetActive(false);
        // The authored alpha is put back once the sign is off, ready for its next showing.
        SetAlpha(alpha_);
        return;
    }
    SetAlpha(alpha_ * (1.0f - std::clamp(fading / fadeTime, 0.0f, 1.0f)));
}

void SignFade::SetAlpha(float alpha) {
    if (sign) sign->color.a = alpha;
}

PARCEL_REGISTER_TYPE(SignFade)
