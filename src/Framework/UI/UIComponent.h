#pragma once
// The base of every screen and panel. A screen's visibility is one alpha on
// its canvas group, and the alpha setter keeps the screen's object switched
// on exactly while that alpha is above 0: a screen at alpha 0 draws nothing,
// takes no input and runs no per-frame work.

#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"

namespace Framework::UI {

class UIComponent : public engine::Component {
    PARCEL_TYPE(UIComponent, ::engine::Component)
public:
    // Name of the closing notification.
    static inline const std::string ON_UI_CLOSED = "OnUIClosed";

    engine::Action OnClosed;                   // called by the base Hide
    engine::Ref<engine::CanvasGroup> canvasGroup;

    static void Describe(engine::reflect::Fields<UIComponent>& f);

    virtual void Reset() {}
    virtual void Show() {}
    virtual void Hide();

    // The canvas group's alpha. Setting it also switches the object off at
    // 0 (or below) and back on above 0.
    float alpha() const;
    void set_alpha(float value);
    // Only a fully shown screen (alpha above 0.99) counts as visible; setting
    // it stores 1 or 0 through the alpha setter.
    bool visible() const;
    void set_visible(bool value);
    // The object's local position, one coordinate at a time.
    float x() const;
    void set_x(float value);
    float y() const;
    void set_y(float value);

protected:
    // Screens are always a concrete kind.
    UIComponent() = default;

private:
    engine::CanvasGroup* group() const;
};

}  // namespace Framework::UI
