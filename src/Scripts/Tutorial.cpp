/*
 * Sways a hand without end from creation on, while showing and hiding touch only the group's alpha
 * and the trail. The sway therefore goes on unseen while the hand is hidden.
 */
#include "Scripts/Tutorial.h"

#include "Scripts/GameController.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

void Tutorial::Describe(engine::reflect::Fields<Tutorial>& f) {
    f("canvasGroup", &Tutorial::canvasGroup)("trailRenderer", &Tutorial::trailRenderer)("hand", &Tutorial::hand);
}

void Tutorial::OnCreate() {
    engine::RectTransform* rect = hand ? hand->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) {
        engine::Log::Error("[Tutorial] No hand with a rectangle transform on '" + gameObject().name() + "'.");
        return;
    }
    // Yoyo loops run 0.8 seconds out and 0.8 back, so a full swipe takes 1.6 seconds.
    engine::tween::AnchorPosX(*rect, 225.0f, 0.8f)
        .SetEase(engine::tween::Ease::InOutSine)
        .SetLoops(-1, engine::tween::LoopType::Yoyo);
}

void Tutorial::OnUpdate() {
    GameController* controller = GameController::Instance();
    // This asks whether the button is down, not whether it just went down: a press already held
    // when play starts hides the hand too.
    if (engine::Input::GetMouseButton(0) && controller && controller->state == GameController::State::Playing)
        Hide();
}

void Tutorial::Show() {
    if (canvasGroup) canvasGroup->set_alpha(1.0f);
    if (trailRenderer) trailRenderer->set_enabled(true);
}

void Tutorial::Hide() {
    if (canvasGroup) canvasGroup->set_alpha(0.0f);
    if (trailRenderer) trailRenderer->set_enabled(false);
}

PARCEL_REGISTER_TYPE(Tutorial)
