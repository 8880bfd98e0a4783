/*
 * Copies the text on every update without comparing first; if either label is unset, the other is
 * left as it is.
 */
#include "Framework/UI/TextSync.h"

namespace Framework::UI {

void TextSync::Describe(engine::reflect::Fields<TextSync>& f) {
    f("text", &TextSync::text)("targetText", &TextSync::targetText);
}

void TextSync::OnUpdate() {
    engine::TextLabel* to = text.get();
    const engine::TextLabel* from = targetText.get();
    if (to && from) to->set_text(from->text());
}

PARCEL_REGISTER_TYPE(TextSync)

}  // namespace Framework::UI
