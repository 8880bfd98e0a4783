#pragma once
// Lays out text in pixels: bidirectional order (FriBidi), runs per script,
// a font per run from a chain of fonts, line wrapping inside a width, and
// the shaped width of every run. The result is drawn by TextRaster.

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/Unicode.h"

namespace engine {
class FontAsset;
}

namespace engine::text {

// Text to lay out with its fonts: the first font of the chain that has the
// glyphs of a run draws it.
struct TextSpan {
    std::string text;
    std::vector<const FontAsset*> fonts;
};

// One shaped run on a line: one script, one direction, one font.
struct LayoutRun {
    std::string text;  // UTF-8, in logical order (the shaper orders right-to-left runs)
    const FontAsset* font = nullptr;
    std::shared_ptr<Face> face;
    Script script = Script::Common;
    bool rightToLeft = false;
    int line = 0;
    int span = 0;   // the span it belongs to
    int x = 0;      // pixels from the line's left edge, before alignment
    int width = 0;  // shaped advance
};

struct LayoutLine {
    int width = 0;
    int ascent = 0;
    int descent = 0;
    int advance = 0;     // from this line's top to the next line's top
    bool rightToLeft = false;  // the paragraph's base direction
};

struct TextLayout {
    std::vector<LayoutRun> runs;  // line by line, each line's runs from left to right
    std::vector<LayoutLine> lines;
    int pixelSize = 0;
    int width = 0;   // widest line
    int height = 0;  // sum of line advances
    // A word wider than the wrap width had to be cut between characters.
    bool brokeWords = false;
    // Characters that no font of their span's chain has a glyph for (each
    // once, in the order met); they draw as the first font's missing-glyph box.
    std::u32string missingGlyphs;

    bool FitsIn(int boxWidth, int boxHeight) const {
        return !brokeWords && width <= boxWidth && height <= boxHeight;
    }
};

// wrapWidth <= 0: lines break only at line feeds.
TextLayout LayOut(const std::vector<TextSpan>& spans, int pixelSize, int wrapWidth);

}  // namespace engine::text
