/*
 * Reflects an element horizontally whenever the reading direction changes. OnStart and the
 * language event both lead to Apply, which derives the direction from the game controller, and
 * SetMirrored does the work only when the state differs from mirrored_.
 */
#include "Framework/UI/RightToLeftMirror.h"

#include "Framework/Components/Game/GameControllerBase.h"
#include "Framework/GameText/GameLanguage.h"
#include "engine/ui/RectTransform.h"

namespace Framework::UI {

namespace {

engine::TextAlignment Mirrored(engine::TextAlignment alignment) {
    using A = engine::TextAlignment;
    switch (alignment) {
        case A::TopLeft: return A::TopRight;
        case A::TopRight: return A::TopLeft;
        case A::Left: return A::Right;
        case A::Right: return A::Left;
        case A::BottomLeft: return A::BottomRight;
        case A::BottomRight: return A::BottomLeft;
        default: return alignment;
    }
}

// "◀" for "▶" and the other way round.
std::string SwapArrows(const std::string& text) {
    // One pass over the input keeps a swapped arrow from being swapped back: "◀ 5 ▶" becomes "▶ 5
    // ◀", where two replacements in a row would leave both arrows alike.
    static const std::string left = "\u25C0", right = "\u25B6";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, left.size(), left) == 0) {
            out += right;
            i += left.size();
        } else if (text.compare(i, right.size(), right) == 0) {
            out += left;
            i += right.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace

void RightToLeftMirror::Describe(engine::reflect::Fields<RightToLeftMirror>& f) {
    f("mirrorArrows", &RightToLeftMirror::mirrorArrows);
}

void RightToLeftMirror::OnCreate() {
    // The hook outlives components: the callback checks that this one lives.
    const engine::Ref<RightToLeftMirror> self(this);
    Components::Game::GameControllerBase::Events::OnLanguageChanged += [self] {
        if (RightToLeftMirror* live = self.get()) live->Apply();
    };
}

void RightToLeftMirror::OnStart() { Apply(); }

void RightToLeftMirror::Apply() {
    const auto* controller = Components::Game::GameControllerBase::Instance();
    // Without a controller the element is treated as left to right.
    SetMirrored(controller && GameText::IsRightToLeft(controller->language()));
}

void RightToLeftMirror::SetMirrored(bool mirrored) {
    // Reflecting twice would cancel out, so a repeated call with the same state must change
    // nothing.
    if (mirrored == mirrored_) return;
    mirrored_ = mirrored;
    // Mirroring is its own inverse: the same steps bring back what was authored.
    if (auto* rect = GetComponent<engine::RectTransform>()) {
        // Both anchors are read before either is written, since each new value needs the other's
        // old one. Anchors 0 and 0.25 become 0.75 and 1, which keeps the minimum below the
        // maximum.
        const float min = rect->anchorMin.x, max = rect->anchorMax.x;
        rect->anchorMin.x = 1.0f - max;
        rect->anchorMax.x = 1.0f - min;
        rect->pivot.x = 1.0f - rect->pivot.x;
        const engine::Vector2 at = rect->anchoredPosition();
        rect->set_anchoredPosition({-at.x, at.y});
    }
    if (auto* label = GetComponent<engine::TextLabel>()) {
        label->alignment = Mirrored(label->alignment);
        if (mirrorArrows) label->set_text(SwapArrows(label->text()));
    }
}

PARCEL_REGISTER_TYPE(RightToLeftMirror)

}  // namespace Framework::UI
