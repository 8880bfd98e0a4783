#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/TextLabel.h"

namespace Framework::UI {

// Mirrors an element across its parent while the language reads right to
// left, for a layout whose order carries meaning: a label and its value, a
// row of hearts and the score, the arrows to the previous and next level.
// Its horizontal anchors, pivot and anchored position are reflected, a
// label on the same object swaps left and right alignment, and, with
// mirrorArrows, its "◀" and "▶" trade places. What was authored comes back
// when the language reads left to right again.
class RightToLeftMirror : public engine::Component {
    PARCEL_TYPE(RightToLeftMirror, ::engine::Component)
public:
    bool mirrorArrows = false;

    static void Describe(engine::reflect::Fields<RightToLeftMirror>& f);

    bool mirrored() const { return mirrored_; }

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    // Mirrored or as authored, by the current language.
    void Apply();
    void SetMirrored(bool mirrored);

    bool mirrored_ = false;
};

}  // namespace Framework::UI
