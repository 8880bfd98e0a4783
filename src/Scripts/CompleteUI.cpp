/*
 * Runs the complete screen from one clock, shownFor_. Show sets it to zero, OnUpdate advances it,
 * and Animate works out the star scales and the displayed score from it until everything has
 * landed, when it turns negative and the work per frame stops. The panel's growth, the fade and
 * the ribbons run beside that clock through tweens and a delayed call. Stars set after the clock
 * has stopped are not drawn until the next Show, so the result belongs in place before it.
 */
#include "Scripts/CompleteUI.h"

#include <algorithm>
#include <cmath>

#include "Framework/Managers/Sound/SoundManager.h"
#include "Framework/UI/UIComponentExtensions.h"
#include "Scripts/GameController.h"
#include "Scripts/ScreenTexts.h"
#include "Utils/DelayedCaller.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"

using Framework::Managers::Sound::SoundManager;
using Framework::UI::UIComponentExtensions;

void CompleteUI::Describe(engine::reflect::Fields<CompleteUI>& f) {
    f("levelText", &CompleteUI::levelText)("scoreText", &CompleteUI::scoreText)("holder", &CompleteUI::holder)(
        "continueButton", &CompleteUI::continueButton)("ribbonFallingEffect", &CompleteUI::ribbonFallingEffect)(
        "stars", &CompleteUI::stars)("starSlots", &CompleteUI::starSlots)("starColor", &CompleteUI::starColor)(
        "starDelay", &CompleteUI::starDelay)("starInterval", &CompleteUI::starInterval)(
        "starPopTime", &CompleteUI::starPopTime)("countDelay", &CompleteUI::countDelay)("countTime",
                                                                                        &CompleteUI::countTime);
}

void CompleteUI::OnCreate() {
    if (continueButton)
        continueButton->OnButtonClicked = engine::Action(this, &CompleteUI::OnContinue);
    else
        engine::Log::Error("[CompleteUI] No continue button on '" + gameObject().name() + "'.");
}

void CompleteUI::OnContinue() { Raise(Events::OnContinueButtonClicked); }

void CompleteUI::set_level(int level) { SetLabel(levelText, LevelCaption(level)); }

void CompleteUI::set_score(int score) {
    score_ = score;
    ShowCount(score);
}

// The limit comes from the star images wired up: with three of them, 5 becomes 3 and -1 becomes 0.
void CompleteUI::set_stars(int count) { starCount_ = std::clamp(count, 0, static_cast<int>(stars.size())); }

void CompleteUI::ShowCount(int value) {
    // The label is rewritten only when the number changes. shownCount_ starts at -1, so a first 0
    // still gets written.
    if (value == shownCount_) return;
    shownCount_ = value;
    SetLabel(scoreText, std::to_string(value));
}

void CompleteUI::Show() {
    UIComponentExtensions::DOFade(*this, 1.0f, 0.2f);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound("Panpare", 1.0f, 1.0f, false);
    if (holder) {
        holder->transform().set_localScale(engine::Vector3(0.0f));
        engine::tween::Scale(holder->transform(), 1.0f, 0.4f).SetEase(engine::tween::Ease::OutBack);
    }
    DelayedCaller::DelayedCall(0.1f, engine::Action(this, &CompleteUI::StartRibbons), false, false, false);
    shownFor_ = 0.0f;
    starsPopped_ = 0;
    // Drawn at once rather than on the next update: set_score has left the final number on the
    // label, and this puts it back to the start of the count.
    Animate();
}

void CompleteUI::OnUpdate() {
    if (shownFor_ < 0.0f) return;
    shownFor_ += engine::Time::deltaTime();
    Animate();
}

void CompleteUI::Animate() {
    using engine::tween::Ease;
    using engine::tween::Evaluate;
    const float t = shownFor_;
    bool landed = true;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        engine::Image* star = stars[i].get();
        if (!star) continue;
        const bool won = static_cast<int>(i) < starCount_;
        star->color = starColor;
        float scale = 0.0f;  // a star missed leaves its slot empty
        if (won) {
            // Progress of this star's pop, 0 to 1. With the default timings the second star starts
            // at 0.45 + 0.3 = 0.75 s, so at 0.9 s it stands at 0.5. The floor on starPopTime
            // prevents a division by zero.
            const float popped = (t - starDelay - starInterval * static_cast<float>(i)) / std::max(starPopTime, 1e-4f);
            if (popped < 1.0f) landed = false;
            // starsPopped_ is one past the last star that has sounded, so a star sounds once
            // although this runs every frame.
            if (popped >= 0.0f && static_cast<int>(i) >= starsPopped_) {
                starsPopped_ = static_cast<int>(i) + 1;
                // Each star's pop sounds a little higher than the one before it.
                if (SoundManager* sound = SoundManager::Instance())
                    sound->PlaySound("Pop", 1.0f, 1.0f + 0.12f * static_cast<float>(i), false);
            }
            scale = popped <= 0.0f ? 0.0f : Evaluate(Ease::OutBack, std::min(popped, 1.0f));
        }
        star->transform().set_localScale(engine::Vector3(scale, scale, 1.0f));
    }
    // A countTime of zero shows the full score straight away, without waiting for countDelay.
    const float counted = countTime > 0.0f ? (t - countDelay) / countTime : 1.0f;
    if (counted < 1.0f) landed = false;
    const float share = Evaluate(Ease::OutQuad, std::clamp(counted, 0.0f, 1.0f));
    // For a score of 300 at 0.75 s, counted is 0.5, the ease gives 0.75 and the label reads 225.
    ShowCount(static_cast<int>(std::lround(static_cast<float>(score_) * share)));
    // Tested after drawing, so the final scales and the full score are on screen before the clock
    // stops.
    if (landed) shownFor_ = -1.0f;
}

void CompleteUI::StartRibbons() {
    if (ribbonFallingEffect) ribbonFallingEffect->Play();
}

void CompleteUI::Hide() {
    UIComponentExtensions::DOFade(*this, 0.0f, 0.0f);
    shownFor_ = -1.0f;
    if (ribbonFallingEffect) ribbonFallingEffect->Stop();
}

PARCEL_REGISTER_TYPE(CompleteUI)
