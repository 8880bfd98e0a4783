#pragma once
// A button that also holds the rich-text label of its caption, so screens
// can change the caption; it behaves exactly as a UIButton.

#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"
#include "Framework/UI/UIButton.h"

namespace Framework::UI {

class UITextButton : public UIButton {
    PARCEL_TYPE(UITextButton, ::Framework::UI::UIButton)
public:
    engine::Ref<engine::TextLabel> text;

    static void Describe(engine::reflect::Fields<UITextButton>& f);
};

}  // namespace Framework::UI
