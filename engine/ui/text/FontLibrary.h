#pragma once
// The fonts the text engine draws with: faces of font files opened at a
// pixel size (kept in a small cache shared by every label), glyph coverage,
// and the shaping and rasterising of one run of text. Runs are shaped with
// HarfBuzz (through SDL_ttf) in their direction and script, so Arabic joins
// and reads right to left.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/text/Unicode.h"

namespace engine {
class FontAsset;
}

namespace engine::text {

// One face of a font file at one pixel size (pixels per em).
class Face {
public:
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    const std::string& file() const { return file_; }
    int faceIndex() const { return faceIndex_; }
    int pixelSize() const { return pixelSize_; }

    // Pixels above and below the baseline, and from one baseline to the next.
    int ascent() const;
    int descent() const;  // positive
    int lineSkip() const;

    // How far the glyphs of the text reach above and below the baseline, in
    // pixels (their ink, not the face's line).
    struct Ink {
        int above = 0;
        int below = 0;  // positive
    };
    Ink InkOf(std::u32string_view text) const;
    bool HasGlyph(char32_t c) const;
    // True when every character that needs a glyph has one in this face.
    bool Covers(std::u32string_view text) const;

    // Advance width of the shaped run, in pixels.
    int Measure(const std::string& utf8, Script script, bool rightToLeft) const;

    // The shaped run drawn as coverage (0..255), rows from the top.
    struct Bitmap {
        int width = 0;
        int height = 0;
        int baseline = 0;  // rows from the top row down to the baseline
        std::vector<std::uint8_t> alpha;
    };
    Bitmap Render(const std::string& utf8, Script script, bool rightToLeft) const;

private:
    friend class FontLibrary;
    Face(void* font, std::string file, int faceIndex, int pixelSize);
    void Prepare(Script script, bool rightToLeft) const;

    void* font_;  // TTF_Font
    std::string file_;
    int faceIndex_;
    int pixelSize_;
};

class FontLibrary {
public:
    static FontLibrary& Get();

    // The asset's face at the pixel size, opened once and cached; null (with
    // one error logged per file and face) when the file holds no such face.
    std::shared_ptr<Face> Open(const FontAsset& font, int pixelSize);

    // Closes every cached face (faces still held by a layout live on).
    void Clear();
    std::size_t cachedFaces() const { return faces_.size(); }

    static constexpr std::size_t kCapacity = 64;

private:
    FontLibrary();
    struct Entry {
        std::string file;
        int faceIndex;
        int pixelSize;
        bool bold;
        std::shared_ptr<Face> face;
        std::uint64_t lastUse;
    };
    std::vector<Entry> faces_;
    std::vector<std::string> failed_;  // "file#face" already reported
    std::uint64_t clock_ = 0;
};

}  // namespace engine::text
