#pragma once
// A rich-text label: UTF-8 text drawn in a font asset inside its
// RectTransform's rectangle, in its colour.
//
// The text is ordered for display by the bidirectional algorithm, split
// into runs of one script, and each run is drawn with the first font that
// has its glyphs: the label's font, then that font's fallbacks, then the
// asset Fonts/Default and its fallbacks (those made for the text language
// first, see FontAsset). Arabic joins and runs right to left; lines wrap at
// the rectangle's width.
//
// Markup: <font="NAME">...</font> draws the enclosed text with the font
// asset Fonts/NAME (nested tags: the innermost wins, the outer ones and the
// label's font serve as its fallbacks). An unknown NAME draws with the
// label's font and logs one warning per name; an empty NAME is the label's
// font, silently.
//
// The text is rendered into a texture (white glyphs, the coverage in
// alpha) at fontSize x the canvas's pixels per unit, and drawn as one quad
// over the element's screen rectangle, tinted by the colour. The texture is
// made again only when the text, the font, the sizes, the alignment or the
// rectangle's pixel size change.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/text/TextLayout.h"

namespace engine {

class Texture2D;

enum class TextAlignment {
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
};
// "TopLeft" ... "BottomRight"; "" for a value outside the enumeration.
const char* TextAlignmentName(TextAlignment alignment);

class TextLabel : public Graphic {
    PARCEL_TYPE(TextLabel, ::engine::Graphic)
public:
    float fontSize = 36.0f;  // canvas units (the em size)
    TextAlignment alignment = TextAlignment::TopLeft;
    bool enableWordWrapping = true;
    // With auto-sizing the label uses the largest size from fontSizeMin to
    // fontSizeMax at which the text fits its rectangle (fontSizeMin when none
    // does; never more than fontSizeMax), instead of fontSize.
    bool enableAutoSizing = false;
    float fontSizeMin = 18.0f;
    float fontSizeMax = 72.0f;

    static void Describe(reflect::Fields<TextLabel>& f);

    TextLabel();
    ~TextLabel() override;

    std::string text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    // None: the asset Fonts/Default.
    Ref<FontAsset> font() const { return font_; }
    void set_font(Ref<FontAsset> font) { font_ = std::move(font); }

    void Draw(float alpha) override;

    // Brings the texture up to date with the text, fonts and rectangle and
    // returns it; null when there is nothing to draw (no text, no rectangle).
    const Texture2D* Rebuild();
    const Texture2D* texture() const { return hasContent_ ? texture_.get() : nullptr; }
    // The last layout made (runs, their fonts, scripts and positions in pixels).
    const text::TextLayout& textLayout() const { return layout_; }
    // The font size used at the last rebuild, in canvas units: fontSize, or
    // what auto-sizing chose.
    float renderedFontSize() const { return renderedFontSize_; }
    // How many times the label has rendered its text.
    int renderCount() const { return renderCount_; }

    // The font asset Fonts/NAME, or null (unknown: one warning per name and
    // world).
    static const FontAsset* FindFont(const std::string& name);

private:
    // What the texture was drawn from, besides the text (kept apart, so that
    // checking an unchanged label copies no string).
    struct Key {
        std::uint64_t font = 0;
        SystemLanguage language = SystemLanguage::Unknown;  // orders the fallbacks
        int pixelSize = 0, minPixelSize = 0, maxPixelSize = 0;
        int width = 0, height = 0;
        TextAlignment alignment = TextAlignment::TopLeft;
        bool autoSizing = false;
        bool wrapping = true;
        bool operator==(const Key&) const = default;
    };

    std::string text_;
    Ref<FontAsset> font_;
    std::unique_ptr<Texture2D> texture_;
    text::TextLayout layout_;
    Key key_;
    std::string keyText_;
    bool built_ = false;
    bool hasContent_ = false;
    float renderedFontSize_ = 0.0f;
    int renderCount_ = 0;
};

}  // namespace engine

namespace engine::reflect {
// Alignments are authored by name ("Center"); their numbers are read too.
template <>
struct FieldOps<TextAlignment> {
    static void Write(const TextAlignment& value, OrderedJson& out) { out = TextAlignmentName(value); }
    static void Read(TextAlignment& value, const Json& in, ReadContext&) {
        if (in.is_number_integer()) {
            const int index = in.get<int>();
            if (index < 0 || index > 8) throw ReadError("an alignment number is 0 to 8");
            value = static_cast<TextAlignment>(index);
            return;
        }
        if (in.is_string()) {
            for (int i = 0; i <= 8; ++i) {
                if (in.get<std::string>() == TextAlignmentName(static_cast<TextAlignment>(i))) {
                    value = static_cast<TextAlignment>(i);
                    return;
                }
            }
        }
        throw ReadError("expected an alignment: TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom or BottomRight");
    }
    static void Copy(TextAlignment& value, const TextAlignment& source, const CopyContext&) { value = source; }
};
}  // namespace engine::reflect
