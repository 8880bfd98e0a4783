#pragma once

#include "Framework/UI/UIComponent.h"
#include "engine/core/Math.h"

// A full-screen colour flash that fades out; its object carries the image
// that is tinted.
class TintUI : public Framework::UI::UIComponent {
    PARCEL_TYPE(TintUI, ::Framework::UI::UIComponent)
public:
    static void Describe(engine::reflect::Fields<TintUI>&) {}

    void Blink(engine::Color color, float startAlpha, float duration);
};
