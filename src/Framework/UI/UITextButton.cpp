/*
 * Describes the caption label and registers the type; click handling stays in UIButton.
 */
#include "Framework/UI/UITextButton.h"

namespace Framework::UI {

void UITextButton::Describe(engine::reflect::Fields<UITextButton>& f) { f("text", &UITextButton::text); }

PARCEL_REGISTER_TYPE(UITextButton)

}  // namespace Framework::UI
