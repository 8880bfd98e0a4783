/*
 * Opens font files through SDL_ttf at a pixel size, and measures and rasterises shaped runs of
 * text with them. The library keeps opened faces in a bounded cache that drops the least recently
 * used one, and hands them out as shared pointers, so a dropped face stays open until its last
 * holder lets go. Direction and script are settings of the shared font object, which is why both
 * measuring and drawing set them again before they touch a run.
 */
#include "engine/ui/text/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/FontAsset.h"

namespace engine::text {
namespace {
TTF_Font* Ttf(void* font) { return static_cast<TTF_Font*>(font); }
}  // namespace

Face::Face(void* font, std::string file, int faceIndex, int pixelSize)
    : font_(font), file_(std::move(file)), faceIndex_(faceIndex), pixelSize_(pixelSize) {}

Face::~Face() {
    // A face can be released after SDL_ttf has shut down, for instance by the static library at
    // exit; its font must not be passed to the engine then.
    if (font_ && TTF_WasInit()) TTF_CloseFont(Ttf(font_));
}

int Face::ascent() const { return TTF_FontAscent(Ttf(font_)); }
// SDL_ttf gives the descent as a negative number; the sign is turned so that ascent() + descent()
// is the height of a line.
int Face::descent() const { return -TTF_FontDescent(Ttf(font_)); }
// A font may state a skip smaller than its own height. With ascent 20, descent 6 and skip 24, the
// result is 26, so lines do not overlap.
int Face::lineSkip() const { return std::max(TTF_FontLineSkip(Ttf(font_)), ascent() + descent()); }

// Looks up each character by itself, without shaping, and skips those with no metrics. minY is
// negative below the baseline, so a glyph with minY -4 gives below = 4; one that sits wholly above
// the baseline leaves below at 0.
Face::Ink Face::InkOf(std::u32string_view text) const {
    Ink ink;
    for (char32_t c : text) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(Ttf(font_), static_cast<Uint32>(c), &minX, &maxX, &minY, &maxY, &advance) != 0) continue;
        ink.above = std::max(ink.above, maxY);
        ink.below = std::max(ink.below, -minY);
    }
    return ink;
}

bool Face::HasGlyph(char32_t c) const { return TTF_GlyphIsProvided32(Ttf(font_), static_cast<Uint32>(c)) != 0; }

// Stops at the first visible character without a glyph. Empty text counts as covered.
bool Face::Covers(std::u32string_view text) const {
    for (char32_t c : text)
        if (!IsIgnorable(c) && !IsWhiteSpace(c) && !HasGlyph(c)) return false;
    return true;
}

void Face::Prepare(Script script, bool rightToLeft) const {
    // Both settings stay on the face: set them for every run.
    TTF_SetFontDirection(Ttf(font_), rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(Ttf(font_), ScriptTag(script));
}

int Face::Measure(const std::string& utf8, Script script, bool rightToLeft) const {
    if (utf8.empty()) return 0;
    Prepare(script, rightToLeft);
    int width = 0;
    int height = 0;
    if (TTF_SizeUTF8(Ttf(font_), utf8.c_str(), &width, &height) != 0) return 0;
    return width;
}

Face::Bitmap Face::Render(const std::string& utf8, Script script, bool rightToLeft) const {
    Bitmap out;
    if (utf8.empty()) return out;
    Prepare(script, rightToLeft);
    // Drawn in opaque white on a transparent 32-bit surface, so the alpha channel alone is the
    // coverage and the caller can apply a colour later.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(Ttf(font_), utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return out;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    out.width = surface->w;
    out.height = surface->h;
    out.alpha.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    const int alphaShift = surface->format->Ashift;
    const Uint32 alphaMask = surface->format->Amask;
    for (int y = 0; y < out.height; ++y) {
        // Rows are stepped by pitch, in bytes, as a surface row may be padded; out.alpha is packed
        // with exactly width values per row.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < out.width; ++x)
            out.alpha[static_cast<std::size_t>(x + y * out.width)] =
                static_cast<std::uint8_t>((row[x] & alphaMask) >> alphaShift);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);

    // The surface starts at the face's ascent line, and grows when marks
    // reach past the face's height: upwards (moving the baseline down) or
    // downwards. Which way shows in the ink of the outermost rows.
    out.baseline = ascent();
    const int extra = out.height - (ascent() + descent());
    if (extra > 0) {
        auto rowInked = [&](int y) {
            for (int x = 0; x < out.width; ++x)
                if (out.alpha[static_cast<std::size_t>(x + y * out.width)] > 0) return true;
            return false;
        };
        // With ascent 20 and descent 6, a surface 30 rows high has extra = 4. Ink only in the top
        // row puts the baseline at 24, ink in both outer rows at 22, and otherwise it stays at 20.
        const bool top = rowInked(0);
        const bool bottom = rowInked(out.height - 1);
        out.baseline += top && !bottom ? extra : top && bottom ? extra / 2 : 0;
    }
    return out;
}

FontLibrary& FontLibrary::Get() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() {
    if (!TTF_WasInit() && TTF_Init() != 0) Log::Error(std::string("[TextLabel] Cannot start the font engine: ") + TTF_GetError());
}

std::shared_ptr<Face> FontLibrary::Open(const FontAsset& font, int pixelSize) {
    pixelSize = std::max(pixelSize, 1);
    const std::string file = font.file();
    ++clock_;
    for (Entry& entry : faces_) {
        if (entry.pixelSize == pixelSize && entry.faceIndex == font.faceIndex && entry.bold == font.bold &&
            entry.file == file) {
            entry.lastUse = clock_;
            return entry.face;
        }
    }
    // The key leaves out size and boldness: a face that failed at one size is not tried again at
    // another until Clear().
    const std::string key = file + "#" + std::to_string(font.faceIndex);
    if (std::find(failed_.begin(), failed_.end(), key) != failed_.end()) return nullptr;
    TTF_Font* opened = file.empty() ? nullptr : TTF_OpenFontIndex(file.c_str(), pixelSize, font.faceIndex);
    if (!opened) {
        failed_.push_back(key);
        Log::Error("[TextLabel] Cannot open face " + std::to_string(font.faceIndex) + " of font file '" + file +
                   "' (font '" + font.name() + "'): " + (file.empty() ? "no file" : TTF_GetError()));
        return nullptr;
    }
    // The style stays on the font object, so it is set once here, and bold takes part in the cache
    // match above.
    if (font.bold) TTF_SetFontStyle(opened, TTF_STYLE_BOLD);
    // Makes room before adding, so the cache never holds more than kCapacity faces.
    if (faces_.size() >= kCapacity) {
        auto oldest = std::min_element(faces_.begin(), faces_.end(),
                                       [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        faces_.erase(oldest);
    }
    std::shared_ptr<Face> face(new Face(opened, file, font.faceIndex, pixelSize));
    faces_.push_back(Entry{file, font.faceIndex, pixelSize, font.bold, face, clock_});
    return face;
}

// Forgetting the failures as well lets a file that could not be opened be tried, and reported,
// again.
void FontLibrary::Clear() {
    faces_.clear();
    failed_.clear();
}

}  // namespace engine::text
