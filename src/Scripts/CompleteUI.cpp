#include "Scripts/CompleteUI.h"

#include "Framework/Managers/Sound/SoundManager.h"
#include "Framework/UI/UIComponentExtensions.h"
#include "Scripts/GameController.h"
#include "Scripts/ScreenTexts.h"
#include "Utils/DelayedCaller.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"

using Framework::Managers::Sound::SoundManager;
using Framework::UI::UIComponentExtensions;

void CompleteUI::Describe(engine::reflect::Fields<CompleteUI>& f) {
    f("levelText", &CompleteUI::levelText)("scoreText", &CompleteUI::scoreText)("holder", &CompleteUI::holder)(
        "continueButton", &CompleteUI::continueButton)("ribbonFallingEffect", &CompleteUI::ribbonFallingEffect);
}

void CompleteUI::OnCreate() {
    if (continueButton)
        continueButton->OnButtonClicked = engine::Action(this, &CompleteUI::OnContinue);
    else
        engine::Log::Error("[CompleteUI] No continue button on '" + gameObject().name() + "'.");
}

void CompleteUI::OnContinue() { Raise(Events::OnContinueButtonClicked); }

void CompleteUI::set_level(int level) { SetLabel(levelText, LevelCaption(level)); }

void CompleteUI::set_score(int score) { SetLabel(scoreText, std::to_string(score)); }

void CompleteUI::Show() {
    UIComponentExtensions::DOFade(*this, 1.0f, 0.2f);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound("Panpare", 1.0f, 1.0f, false);
    if (holder) {
        holder->transform().set_localScale(engine::Vector3(0.0f));
        engine::tween::Scale(holder->transform(), 1.0f, 0.4f).SetEase(engine::tween::Ease::OutBack);
    }
    DelayedCaller::DelayedCall(0.1f, engine::Action(this, &CompleteUI::StartRibbons), false, false, false);
}

void CompleteUI::StartRibbons() {
    if (ribbonFallingEffect) ribbonFallingEffect->Play();
}

void CompleteUI::Hide() {
    UIComponentExtensions::DOFade(*this, 0.0f, 0.0f);
    if (ribbonFallingEffect) ribbonFallingEffect->Stop();
}

PARCEL_REGISTER_TYPE(CompleteUI)
