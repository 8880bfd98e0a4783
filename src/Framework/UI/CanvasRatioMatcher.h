#pragma once
// Fits the canvas to the screen's shape: on screens at least as wide as
// 9:16 the canvas scaler matches the height, on narrower ones the width,
// so the 1080 x 1920 layout always fits inside the screen.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasScaler.h"

namespace Framework::UI {

class CanvasRatioMatcher : public engine::Component {
    PARCEL_TYPE(CanvasRatioMatcher, ::engine::Component)
public:
    static constexpr float kReferenceAspect = 0.5625f;  // 1080 / 1920

    engine::Ref<engine::CanvasScaler> canvasScaler;

    static void Describe(engine::reflect::Fields<CanvasRatioMatcher>& f);

protected:
    void OnUpdate() override;
};

}  // namespace Framework::UI
