#pragma once
// Blinks the canvas group on its object: every `time` seconds of scaled game
// time the alpha flips to 0 when it was above 0.9, else to 1.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"

namespace Framework::UI {

class CanvasGroupBlinker : public engine::Component {
    PARCEL_TYPE(CanvasGroupBlinker, ::engine::Component)
public:
    float time = 0.1f;  // seconds between toggles

    static void Describe(engine::reflect::Fields<CanvasGroupBlinker>& f);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    float elapsedTime = 0.0f;
};

}  // namespace Framework::UI
