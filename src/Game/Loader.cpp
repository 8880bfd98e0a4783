/*
 * Refreshes the version label and the progress bar on every update. The two references are checked
 * separately: a missing label does not hold up the bar, while a missing bar ends the update.
 */
#include "Game/Loader.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace Game {

void Loader::Describe(engine::reflect::Fields<Loader>& f) {
    f("progressBar", &Loader::progressBar)("versionText", &Loader::versionText);
}

namespace {
// The flag belongs to the caller and stays set after the first report, so a check repeated every
// frame logs one error per field.
void ReportMissing(bool& reported, const char* field, const engine::GameObject& object) {
    if (reported) return;
    reported = true;
    engine::Log::Error(std::string("[Loader] No ") + field + " set on Loader of '" + object.name() + "'.");
}
}  // namespace

void Loader::OnUpdate() {
    if (engine::TextLabel* label = versionText.get())
        label->set_text(engine::Application::version());
    else
        ReportMissing(versionTextReported_, "versionText", gameObject());

    engine::Image* bar = progressBar.get();
    if (!bar) {
        ReportMissing(progressBarReported_, "progressBar", gameObject());
        return;
    }
    engine::Transform* barTransform = &bar->transform();
    // A zero-length tween takes the bar's x scale to the current progress.
    engine::tween::Tweens::To(
        bar, [barTransform] { return barTransform->localScale().x; },
        [barTransform](float x) {
            // Reads the scale afresh so that y and z are kept.
            engine::Vector3 scale = barTransform->localScale();
            scale.x = x;
            barTransform->set_localScale(scale);
        },
        Progress(), 0.0f);
}

PARCEL_REGISTER_TYPE(Loader)

}  // namespace Game
