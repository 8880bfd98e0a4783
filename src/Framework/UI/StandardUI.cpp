/*
 * Settles on creation which material the component owns, hands that material to the image, then
 * starts the optional endless tweens on brightness and scale. The accessors and the blink tween
 * all work on this one owned material, so they take effect only once OnCreate has made it.
 */
#include "Framework/UI/StandardUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

namespace Framework::UI {
namespace {
constexpr const char* kAlpha = "_Alpha";
constexpr const char* kBrightness = "_Brightness";
}  // namespace

void StandardUI::Describe(engine::reflect::Fields<StandardUI>& f) {
    f("autoBlink", &StandardUI::autoBlink)("autoBeat", &StandardUI::autoBeat);
}

void StandardUI::OnCreate() {
    auto* image = GetComponent<engine::Image>();
    // An authored material is instantiated first, so later changes go to this object's instance
    // and not to the authored one.
    if (image && image->material) {
        material = image->material->Instantiate();
    } else {
        // No material authored: a plain UI material, fully bright and opaque.
        material = std::make_unique<engine::Material>();
        material->set_name("UI (Instance)");
        material->shader = "UI";
        material->transparent = true;
    }
    // Defaults fill in only what the material lacks, so authored alpha and brightness values
    // survive.
    if (!material->HasProperty(kAlpha)) material->SetFloat(kAlpha, 1.0f);
    if (!material->HasProperty(kBrightness)) material->SetFloat(kBrightness, 1.0f);
    if (image)
        image->material = material.get();
    else
        engine::Log::Warning("[StandardUI] No image on " + gameObject().name() + "; its material is drawn by nothing");

    if (autoBlink) {
        // The tween starts from the current value, so 0.4 is set first; the yoyo then runs 0.4 to
        // 0.7 and back.
        set_Brightness(0.4f);
        engine::tween::Tweens::To(
            engine::Ref<engine::Object>(this), [this] { return Brightness(); },
            [this](float value) { set_Brightness(value); }, 0.7f, 0.3f)
            .SetEase(engine::tween::Ease::InOutSine)
            .SetLoops(-1, engine::tween::LoopType::Yoyo);
    }
    if (autoBeat) {
        // Replaces the authored scale on all three axes, giving the beat its low end of 0.95.
        transform().set_localScale(engine::Vector3(0.95f));
        engine::tween::Scale(transform(), 1.05f, 0.3f)
            .SetEase(engine::tween::Ease::InOutSine)
            .SetLoops(-1, engine::tween::LoopType::Yoyo);
    }
}

float StandardUI::Alpha() const { return material ? material->GetFloat(kAlpha) : 0.0f; }

void StandardUI::set_Alpha(float value) {
    if (material) material->SetFloat(kAlpha, value);
}

float StandardUI::Brightness() const { return material ? material->GetFloat(kBrightness) : 0.0f; }

void StandardUI::set_Brightness(float value) {
    if (material) material->SetFloat(kBrightness, value);
}

PARCEL_REGISTER_TYPE(StandardUI)

}  // namespace Framework::UI
