#pragma once

#include "engine/core/Component.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

// The tutorial hand on the play screen: it swipes left and right with a
// trail until the first press once play has started.
class Tutorial : public engine::Component {
    PARCEL_TYPE(Tutorial, ::engine::Component)
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::TrailRenderer> trailRenderer;
    engine::Ref<engine::Image> hand;

    static void Describe(engine::reflect::Fields<Tutorial>& f);

    void Show();
    void Hide();

protected:
    void OnCreate() override;
    void OnUpdate() override;
};
