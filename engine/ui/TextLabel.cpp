/*
 * Turns rich text into a texture the size of its rectangle and draws it as one quad. Draw calls
 * Rebuild, which compares the current inputs with those of the last build and returns the old
 * texture when they match. Otherwise it resolves the fonts, lays the text out, evens out wrapped
 * lines, rasterizes and uploads. Font lookups and the names already reported are kept per world
 * and shared by the labels.
 */
#include "engine/ui/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Overlay.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/RichText.h"
#include "engine/ui/text/TextRaster.h"

namespace engine {
namespace {

// The world's: a new world looks the fonts up again and reports an unknown name again.
struct FontNames final : WorldExtension {
    std::map<std::string, Ref<FontAsset>> found;
    std::set<std::string> reported;
};
FontNames& Names() { return World::Get().Extension<FontNames>(); }

const FontAsset* LoadFont(const std::string& name, bool isDefault) {
    FontNames& names = Names();
    // An entry whose reference has become empty counts as a miss, so the font is loaded again and
    // the entry replaced.
    if (auto it = names.found.find(name); it != names.found.end() && it->second) return it->second.get();
    const std::string path = "Fonts/" + name;
    try {
        FontAsset& font = Assets::DataAs<FontAsset>(path);
        names.found[name] = Ref<FontAsset>(&font);
        return &font;
    } catch (const reflect::ReadError& e) {
        // The insert succeeds just the first time, which keeps a bad name from logging at later
        // rebuilds. The failure itself is not cached: another call tries the load again.
        if (names.reported.insert(name).second) {
            const bool exists = static_cast<bool>(std::ifstream(Assets::PathOf("Data/" + path + ".json")));
            if (isDefault)
                Log::Error(std::string("[TextLabel] The default font cannot be loaded: ") + e.what());
            else if (exists)
                Log::Error("[TextLabel] Font \"" + name + "\" cannot be loaded, the label's font is used: " + e.what());
            else
                Log::Warning("[TextLabel] Unknown font \"" + name + "\", the label's font is used.");
        }
        return nullptr;
    }
}

// Rounds to the nearest pixel and never goes below 1: size 18 at scale 1.5 gives 27.
int PixelSize(float size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }

// A text that wraps gets the narrowest width that keeps its number of lines,
// so that its lines come out about even: one short word left alone under a
// full line reads as a mistake. The lines, and so the height, stay the same.
text::TextLayout Balanced(const std::vector<text::TextSpan>& spans, int pixelSize, text::TextLayout layout) {
    const std::size_t lines = layout.lines.size();
    if (lines < 2 || layout.brokeWords) return layout;
    // The text is at least as wide as its widest line, so sharing that width among the lines gives
    // a lower bound: 300 pixels over 3 lines starts at 100.
    int low = std::max(1, layout.width / static_cast<int>(lines));
    int high = layout.width;  // the widest line: the same breaks, so it keeps the lines
    while (low < high) {
        const int middle = low + (high - low) / 2;
        text::TextLayout trial = text::LayOut(spans, pixelSize, middle);
        if (trial.lines.size() <= lines && !trial.brokeWords) {
            // A width that passes stays in the range as the best so far, while a failing one is
            // excluded below. From 150 to 300 the first trial is 225, leaving 150 to 225 or 226 to
            // 300.
            high = middle;
            layout = std::move(trial);
        } else {
            low = middle + 1;
        }
    }
    return layout;
}

text::HorizontalAlignment Horizontal(TextAlignment alignment) {
    // The enumeration runs in rows of three, so the remainder is the column and the quotient, used
    // in Vertical, the row: Right is 5, giving 2 (right) and 1 (middle).
    switch (static_cast<int>(alignment) % 3) {
        case 1: return text::HorizontalAlignment::Center;
        case 2: return text::HorizontalAlignment::Right;
        default: return text::HorizontalAlignment::Left;
    }
}

text::VerticalAlignment Vertical(TextAlignment alignment) {
    switch (static_cast<int>(alignment) / 3) {
        case 1: return text::VerticalAlignment::Middle;
        case 2: return text::VerticalAlignment::Bottom;
        default: return text::VerticalAlignment::Top;
    }
}

}  // namespace

const char* TextAlignmentName(TextAlignment alignment) {
    // Indexed by the enumeration's value, so the order must match it; alignments are also saved
    // and read by these names.
    static const char* const kNames[] = {"TopLeft",    "Top",    "TopRight",    "Left",       "Center",
                                         "Right",      "BottomLeft", "Bottom", "BottomRight"};
    const int index = static_cast<int>(alignment);
    return index >= 0 && index < 9 ? kNames[index] : "";
}

void TextLabel::Describe(reflect::Fields<TextLabel>& f) {
    f.property("text", &TextLabel::text, &TextLabel::set_text);
    f.property("font", &TextLabel::font, &TextLabel::set_font);
    f("fontSize", &TextLabel::fontSize)("alignment", &TextLabel::alignment)(
        "enableWordWrapping", &TextLabel::enableWordWrapping)("enableAutoSizing", &TextLabel::enableAutoSizing)(
        "fontSizeMin", &TextLabel::fontSizeMin)("fontSizeMax", &TextLabel::fontSizeMax);
}

// Defined here, where Texture2D is complete: the header merely declares it, and the unique_ptr
// needs the full type to delete it.
TextLabel::TextLabel() = default;
TextLabel::~TextLabel() = default;

const FontAsset* TextLabel::FindFont(const std::string& name) {
    if (name.empty()) return nullptr;
    return LoadFont(name, false);
}

const Texture2D* TextLabel::Rebuild() {
    const RectTransform* rt = rectTransform();
    const float scale = rt ? rt->canvasScale() : 1.0f;
    const Rect box = rt ? rt->rect() : Rect{};

    Key key;
    key.font = font_ ? font_->instanceId() : 0;
    key.language = FontAsset::textLanguage();
    key.width = std::max(0, static_cast<int>(std::lround(box.width * scale)));
    key.height = std::max(0, static_cast<int>(std::lround(box.height * scale)));
    key.alignment = alignment;
    key.autoSizing = enableAutoSizing;
    key.wrapping = enableWordWrapping;
    // Just the sizes in use enter the key, so changing fontSize under auto-sizing renders nothing
    // anew.
    if (enableAutoSizing) {
        key.maxPixelSize = PixelSize(fontSizeMax, scale);
        // Capped at the maximum so the search range is never reversed: 80 to 72 becomes 72 to 72.
        key.minPixelSize = std::min(PixelSize(fontSizeMin, scale), key.maxPixelSize);
    } else {
        key.pixelSize = PixelSize(fontSize, scale);
    }
    if (built_ && key == key_ && text_ == keyText_) return texture();
    // Recorded before the early return below, so an empty label is remembered too and not worked
    // through again. With hasContent_ cleared, texture() gives null, though texture_ stays for
    // reuse.
    built_ = true;
    key_ = key;
    keyText_ = text_;
    hasContent_ = false;
    layout_ = text::TextLayout{};
    if (text_.empty() || key.width == 0 || key.height == 0) return nullptr;

    // The fonts of each span: its tags' fonts from the innermost out, then
    // the label's font, then the default one, each with its fallbacks.
    const FontAsset* defaultFont = LoadFont("Default", true);
    std::vector<text::TextSpan> spans;
    for (const text::MarkupSpan& markup : text::ParseMarkup(text_)) {
        text::TextSpan span;
        span.text = markup.text;
        // Font A around font B yields B, A, the label's font, then the default; a name that cannot
        // be loaded is skipped.
        for (auto it = markup.fonts.rbegin(); it != markup.fonts.rend(); ++it)
            if (const FontAsset* tagged = FindFont(*it)) tagged->AppendFallbackChain(span.fonts);
        if (const FontAsset* own = font_.get()) own->AppendFallbackChain(span.fonts);
        if (defaultFont) defaultFont->AppendFallbackChain(span.fonts);
        spans.push_back(std::move(span));
    }

    const int wrap = enableWordWrapping ? key.width : 0;
    int pixelSize = key.pixelSize;
    if (enableAutoSizing) {
        // The largest size that fits; the smallest when none does.
        int low = key.minPixelSize;
        int high = key.maxPixelSize;
        layout_ = text::LayOut(spans, high, wrap);
        pixelSize = high;
        if (!layout_.FitsIn(key.width, key.height)) {
            // Laid out before the search so there is a result even when no size fits.
            text::TextLayout best = text::LayOut(spans, low, wrap);
            pixelSize = low;
            --high;
            while (low < high) {
                // Rounds up because a fitting middle becomes the new low: with 18 and 19, rounding
                // down would try 18 forever.
                const int middle = low + (high - low + 1) / 2;
                text::TextLayout trial = text::LayOut(spans, middle, wrap);
                if (trial.FitsIn(key.width, key.height)) {
                    low = middle;
                    best = std::move(trial);
                    pixelSize = middle;
                } else {
                    high = middle - 1;
                }
            }
            layout_ = std::move(best);
        }
    } else {
        layout_ = text::LayOut(spans, pixelSize, wrap);
    }
    // Comes after the size is settled; the line count is kept, so balancing does not undo the fit.
    if (wrap > 0) layout_ = Balanced(spans, pixelSize, std::move(layout_));
    // Back to canvas units: 27 pixels at scale 1.5 is 18. A zero scale has already returned above
    // through the zero width.
    renderedFontSize_ = static_cast<float>(pixelSize) / scale;

    std::vector<Color32> pixels =
        text::Rasterize(layout_, key.width, key.height, Horizontal(alignment), Vertical(alignment));
    if (!texture_)
        texture_ = std::make_unique<Texture2D>(key.width, key.height);
    else if (texture_->width() != key.width || texture_->height() != key.height)
        texture_->Resize(key.width, key.height);
    texture_->SetPixels32(std::move(pixels));
    texture_->Apply();
    ++renderCount_;
    hasContent_ = true;
    return texture_.get();
}

void TextLabel::Draw(float alpha) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Texture2D* drawn = Rebuild();
    if (!drawn) return;
    OverlayQuad quad;
    quad.rect = rt->screenRect();
    quad.texture = drawn;
    quad.color = color;
    // Fades the quad's copy, leaving the label's own colour unchanged for the next draw.
    quad.color.a *= alpha;
    quad.pivot = rt->pivot;
    Overlay::Draw(quad);
}

PARCEL_REGISTER_TYPE(TextLabel)

}  // namespace engine
