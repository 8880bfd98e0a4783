#pragma once
// Keeps an element in place on screens taller than the 1920-unit reference:
// each frame its local y becomes ratio x (1920 - P), P being its parent's
// height, so under a parent exactly 1920 high it sits at 0 and under a
// taller one it moves down by ratio times the extra height.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Framework::UI {

class UILocator : public engine::Component {
    PARCEL_TYPE(UILocator, ::engine::Component)
public:
    static constexpr float kReferenceHeight = 1920.0f;

    float ratio = 1.0f;

    static void Describe(engine::reflect::Fields<UILocator>& f);

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    engine::Ref<engine::RectTransform> parentTransform;
    engine::Ref<engine::RectTransform> rectTransform;
};

}  // namespace Framework::UI
